#include "Steering.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "MentalMap.h"
#include "app/play/Finger.h"
#include "engine/scene/World.h"
#include "engine/ui/UiInput.h"
#include "game/player/Player.h"

namespace {

// Only the drag's direction counts; this length keeps it well clear of the screen's edge.
constexpr float DragPixels = 160.0f;
// The chef is at a corner of its way within this.
constexpr float CornerReach = 0.35f;
// The chef has arrived once its centre is this near its zone: its body (radius 0.35) then
// reaches well into it. A zone that is a point is a place to stand at.
constexpr float ZoneReach = 0.2f;
// The way is planned again this often while walking, in frames.
constexpr int ReplanFrames = 90;
// The finger's direction is chosen again this often, in frames, or at once when the
// corner ahead has moved by more than ResteerCos.
constexpr int HeadingFrames = 6;
constexpr int EntersNowFrames = 2;
const float ResteerCos = std::cos(glm::radians(3.0f));
// Launch points are looked for on rings this far around the end of the way, at this many
// bearings each; only the nearest LaunchTries to the chef are tried.
constexpr float LaunchRadii[] = {1.5f, 2.5f, 3.5f, 4.5f};
constexpr int LaunchBearings = 16;
constexpr std::size_t LaunchTries = 12;

glm::vec2 Ground(const glm::vec3& point) { return {point.x, point.z}; }

}  // namespace

bool Steering::Inside(const engine::Bounds& zone, const glm::vec2& point) {
    return point.x >= zone.min.x - ZoneReach && point.x <= zone.max.x + ZoneReach && point.y >= zone.min.z - ZoneReach &&
           point.y <= zone.max.z + ZoneReach;
}

void Steering::WalkTo(const glm::vec2& stand, const engine::Bounds& zone) {
    // A launch point found for this place before serves again.
    if (glm::distance(stand, stand_) > 0.01f) launch_.reset();
    stand_ = stand;
    zone_ = zone;
    state_ = State::Walking;
    planned_ = false;
}

bool Steering::Plan(const glm::vec2& at, MentalMap& map) {
    launchCorner_ = static_cast<std::size_t>(-1);
    if (launch_ && glm::distance(at, *launch_) > CornerReach && map.FindPath(at, *launch_, corners_)) {
        launchCorner_ = corners_.size() - 1;
        corners_.push_back(stand_);
    } else if (!map.FindPath(at, stand_, corners_)) {
        return false;
    }
    next_ = 0;
    planned_ = true;
    framesSincePlan_ = 0;
    framesSinceHeading_ = HeadingFrames;
    return true;
}

engine::Bounds Steering::ArrivalBox() const {
    return {{zone_.min.x - ZoneReach, 0.0f, zone_.min.z - ZoneReach}, {zone_.max.x + ZoneReach, 0.0f, zone_.max.z + ZoneReach}};
}

bool Steering::FindLaunch(const engine::World& world, const Player& chef, MentalMap& map, const glm::vec2& at) {
    // Places around the end of the way, nearest the chef first.
    std::vector<glm::vec2> places;
    for (const float radius : LaunchRadii) {
        for (int i = 0; i < LaunchBearings; ++i) {
            const float angle = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(LaunchBearings));
            const glm::vec2 place = stand_ + radius * glm::vec2(std::cos(angle), std::sin(angle));
            if (map.Free(place)) places.push_back(place);
        }
    }
    std::sort(places.begin(), places.end(), [&at](const glm::vec2& a, const glm::vec2& b) {
        const float da = glm::distance(a, at);
        const float db = glm::distance(b, at);
        return da != db ? da < db : (a.x != b.x ? a.x < b.x : a.y < b.y);
    });
    if (places.size() > LaunchTries) places.resize(LaunchTries);
    for (const glm::vec2& place : places) {
        glm::vec2 heading;
        if (forecast_.Choose(world, chef, map, place, {ArrivalBox(), stand_, stand_}, std::nullopt, true, heading) ==
            DragForecast::Holds) {
            launch_ = place;
            return true;
        }
    }
    return false;
}

void Steering::Stop(Finger& finger) {
    if (finger.IsDown()) finger.Release(anchor_ + held_ * DragPixels);
    held_ = glm::vec2(0.0f);
    kept_.reset();
    if (state_ == State::Walking) state_ = State::Idle;
}

void Steering::Step(engine::World& world, Finger& finger, const Player& chef, MentalMap& map) {
    if (state_ != State::Walking) return;
    const glm::vec2 at = Ground(chef.GetNode()->Position());
    if (Inside(zone_, at)) {
        Stop(finger);
        state_ = State::Arrived;
        return;
    }
    if (!planned_ || ++framesSincePlan_ >= ReplanFrames) {
        if (!Plan(at, map)) {
            Stop(finger);
            state_ = State::NoWay;
            return;
        }
    }
    if (!finger.IsDown()) {
        // The drag is measured from where the finger lands, so it lands in one frame and
        // leans the next; meanwhile the game takes the chef's own place as its target.
        anchor_ = FreeAnchor(world);
        finger.Press(anchor_);
        held_ = glm::vec2(0.0f);
        kept_ = at;
        framesSinceHeading_ = HeadingFrames;
        return;
    }
    // A press queued behind a release lands a frame late: leaning before it has landed
    // would move the point the drag is measured from.
    if (!world.GetPointer().Held()) return;
    if (held_ != glm::vec2(0.0f)) {
        // The target the game takes this frame, as the chef's Player works it out.
        if (const std::optional<glm::vec2> target = DragForecast::Target(world, chef, at, held_)) kept_ = *target;
    }
    // A corner is passed once reached, or once the one after it is in plain view; the
    // launch point only once reached.
    const std::size_t before = next_;
    while (next_ + 1 < corners_.size() &&
           (glm::distance(at, corners_[next_]) <= CornerReach ||
            (next_ != launchCorner_ && map.ClearWay(at, corners_[next_ + 1])))) {
        ++next_;
    }
    if (next_ != before) framesSinceHeading_ = HeadingFrames;
    if (before <= launchCorner_ && next_ > launchCorner_) {
        // At the launch point: stop there, and drag afresh from where the chef stands.
        Stop(finger);
        state_ = State::Walking;
        return;
    }
    const glm::vec2 toCorner = corners_[next_] - at;
    const float length = glm::length(toCorner);
    if (length < 1e-4f) return;
    const glm::vec2 wanted = toCorner / length;
    if (++framesSinceHeading_ < HeadingFrames && glm::dot(wanted, wanted_) >= ResteerCos) return;
    framesSinceHeading_ = 0;
    wanted_ = wanted;
    glm::vec2 heading;
    const DragForecast::Tier tier =
        forecast_.Choose(world, chef, map, at, {ArrivalBox(), corners_[next_], stand_}, kept_, false, heading);
    // A drag that leads in only for a step or two is chosen again soon; one that only
    // nears the corner is good for a while.
    if (tier == DragForecast::EntersNow) framesSinceHeading_ = HeadingFrames - EntersNowFrames;
    if (tier == DragForecast::Nears) framesSinceHeading_ = -HeadingFrames;
    if (tier == DragForecast::Useless) {
        // The last leg cannot be walked from here: from a launch point it can.
        if (next_ + 1 == corners_.size() && !launch_ && FindLaunch(world, chef, map, at)) {
            planned_ = false;
            return;
        }
        // Otherwise the chef goes on to the target the game took last.
        return;
    }
    if (held_ != glm::vec2(0.0f) && glm::dot(heading, held_) >= ResteerCos) return;
    held_ = heading;
    finger.Move(anchor_ + heading * DragPixels);
}

glm::vec2 Steering::FreeAnchor(const engine::World& world) {
    const glm::vec2 screen = world.ScreenSize();
    // Somewhere no button takes the press, or lifting the finger could press it.
    for (const glm::vec2 fraction : {glm::vec2(0.5f, 0.4f), glm::vec2(0.5f, 0.55f), glm::vec2(0.3f, 0.4f),
                                     glm::vec2(0.7f, 0.4f), glm::vec2(0.5f, 0.25f), glm::vec2(0.3f, 0.6f)}) {
        const glm::vec2 at = screen * fraction;
        if (!engine::UiInput::ButtonAt(world, at)) return at;
    }
    return screen * 0.5f;
}
