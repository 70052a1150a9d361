#include "DragForecast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "MentalMap.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "game/player/Player.h"

namespace {

// When straight on does not do: turns tried in steps of TurnStep all round. A drag that
// brings the chef into the goal is best; one that does not serves by how much nearer the
// corner it brings the chef over the next LookAhead metres, at least MinGain of them
// (StraightGain for straight on, taken at once far from the goal).
constexpr float TurnStep = 30.0f;
constexpr int MaxTurnSteps = 6;
constexpr float LookAhead = 0.6f;
constexpr float MinGain = 0.3f;
constexpr float StraightGain = 0.9f;
// Far from the goal, by more than the drag's reach and this, straight on is taken at once.
constexpr float FarMargin = 1.0f;
// A drag is followed this far ahead, in steps of HoldStep metres, to see that it keeps
// leading into the goal as the chef walks (MaxHold in all).
constexpr float HoldStep = 0.4f;
constexpr int HoldSteps = 16;
constexpr float MaxHold = HoldStep * static_cast<float>(HoldSteps);
// The floor test of the game's drag: down from this far above the target, this far.
constexpr float FloorRayLift = 0.5f;
constexpr float FloorRayLength = 10.0f;

glm::vec2 Ground(const glm::vec3& point) { return {point.x, point.z}; }

glm::vec2 Turned(const glm::vec2& direction, float degrees) {
    const float c = std::cos(glm::radians(degrees));
    const float s = std::sin(glm::radians(degrees));
    return {direction.x * c - direction.y * s, direction.x * s + direction.y * c};
}

}  // namespace

std::optional<glm::vec2> DragForecast::Target(const engine::World& world, const Player& chef, const glm::vec2& from,
                                              const glm::vec2& direction) {
    const engine::Physics* physics = world.GetSystem<engine::Physics>();
    const glm::vec3 target =
        glm::vec3(from.x, chef.GetNode()->Position().y, from.y) + glm::vec3(direction.x, 0.0f, direction.y) * chef.lookAheadDistance;
    if (!physics || !physics->Raycast(target + glm::vec3(0.0f, FloorRayLift, 0.0f), {0.0f, -1.0f, 0.0f},
                                      FloorRayLength, chef._walkLayerMask)) {
        return std::nullopt;
    }
    return Ground(target);
}

DragForecast::Tier DragForecast::Choose(const engine::World& world, const Player& chef, MentalMap& map,
                                        const glm::vec2& from, const Aim& aim, const std::optional<glm::vec2>& kept,
                                        bool mustHold, glm::vec2& heading) {
    const glm::vec2& corner = aim.corner;
    const engine::Bounds& goal = aim.goal;
    const glm::vec2 wanted = glm::normalize(corner - from);
    // Far from the goal no drag reaches into it: straight on is enough when it nears well.
    const bool far = glm::distance(from, aim.stand) > chef.lookAheadDistance + FarMargin;
    // Every drag without floor below its target means the same: the game keeps the one it
    // holds.
    bool keepRated = false;
    // Turn first towards the side the end of the way lies on.
    const glm::vec2 toStand = aim.stand - from;
    const float firstSide = wanted.x * toStand.y - wanted.y * toStand.x >= 0.0f ? 1.0f : -1.0f;
    Tier bestTier = Useless;
    float bestScore = std::numeric_limits<float>::max();
    for (int step = 0; step <= MaxTurnSteps; ++step) {
        for (const float side : {firstSide, -firstSide}) {
            if ((step == 0 || step == MaxTurnSteps) && side != firstSide) continue;
            const glm::vec2 direction = Turned(wanted, side * TurnStep * static_cast<float>(step));
            std::optional<glm::vec2> destination = Target(world, chef, from, direction);
            if (!destination) {
                if (keepRated || !kept) continue;
                keepRated = true;
                destination = kept;
            }
            // The game hands the target to the chef's path-following agent: what counts is
            // the way the agent then walks.
            map.AgentPath(from, *destination, agentPath_);
            if (agentPath_.empty()) continue;
            Tier tier = Nears;
            float score = static_cast<float>(step);
            if (const float entry = EntryDistance(from, agentPath_, goal); entry >= 0.0f) {
                // The target moves on with the chef: best is a drag that keeps leading in.
                tier = KeepsLeadingIn(world, chef, map, from, direction, *destination, goal) ? Holds : EntersNow;
                score = entry;
            } else {
                // Otherwise a drag serves by how much nearer the corner ahead it brings the
                // chef over the next moment's walk.
                const glm::vec2 ahead = Along(from, agentPath_, LookAhead);
                const float gain = glm::distance(from, corner) - glm::distance(ahead, corner);
                if (gain < MinGain * LookAhead) continue;
                score = -gain;
            }
            if (mustHold && tier != Holds) continue;
            if (tier < bestTier || (tier == bestTier && score < bestScore)) {
                heading = direction;
                bestTier = tier;
                bestScore = score;
            }
            // The least turned drag that holds is good enough; so is straight on far away.
            if (tier == Holds || (step == 0 && tier == Nears && far && score <= -StraightGain * LookAhead)) {
                return tier;
            }
        }
    }
    return bestTier;
}

bool DragForecast::KeepsLeadingIn(const engine::World& world, const Player& chef, MentalMap& map, glm::vec2 from,
                                  const glm::vec2& direction, glm::vec2 destination, const engine::Bounds& goal) {
    // Open floor straight on, from the chef to as far as the target gets before the chef is
    // in: every target on the way lies on that line and the agent walks it straight.
    const float entry = EntryDistance(from, {from + direction * MaxHold}, goal);
    if (entry >= 0.0f && map.LineOfSight(from, from + direction * (entry + chef.lookAheadDistance))) return true;
    for (int step = 0; step < HoldSteps; ++step) {
        if (from.x >= goal.min.x && from.x <= goal.max.x && from.y >= goal.min.z && from.y <= goal.max.z) return true;
        // Without floor below the target the agent keeps the last one.
        if (step > 0) {
            if (const std::optional<glm::vec2> target = Target(world, chef, from, direction)) destination = *target;
        }
        map.AgentPath(from, destination, heldPath_);
        if (heldPath_.empty() || EntryDistance(from, heldPath_, goal) < 0.0f) return false;
        from = Along(from, heldPath_, HoldStep);
    }
    return false;
}

glm::vec2 DragForecast::Along(glm::vec2 from, const std::vector<glm::vec2>& corners, float distance) {
    for (const glm::vec2& corner : corners) {
        const float gap = glm::distance(from, corner);
        if (gap > distance) return from + (corner - from) * (distance / gap);
        from = corner;
        distance -= gap;
    }
    return from;
}

float DragForecast::EntryDistance(const glm::vec2& from, const std::vector<glm::vec2>& corners, const engine::Bounds& box) {
    float walked = 0.0f;
    glm::vec2 a = from;
    for (const glm::vec2& b : corners) {
        // Slabs: the part of the segment a + t (b - a), t in [0, 1], inside the box.
        const glm::vec2 d = b - a;
        float enter = 0.0f;
        float leave = 1.0f;
        const float lows[2] = {box.min.x, box.min.z};
        const float highs[2] = {box.max.x, box.max.z};
        for (int axis = 0; axis < 2 && enter <= leave; ++axis) {
            if (std::abs(d[axis]) < 1e-6f) {
                if (a[axis] < lows[axis] || a[axis] > highs[axis]) leave = -1.0f;
                continue;
            }
            float t0 = (lows[axis] - a[axis]) / d[axis];
            float t1 = (highs[axis] - a[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        const float length = glm::length(d);
        if (enter <= leave) return walked + enter * length;
        walked += length;
        a = b;
    }
    return -1.0f;
}
