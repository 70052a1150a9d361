#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/nav/GroundFacing.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

glm::vec2 Ground(const glm::vec3& point) { return {point.x, point.z}; }

constexpr float Pi = 3.14159265358979f;

// The node's rotation after one step's turn from the ground facing (x, z of the node's
// forward) toward `heading`, by at most the turn whose cosine and sine are given. Directions
// on the ground as (x, z), the yaw about +Y: +Z forward turns toward +X. Worked with vectors
// alone: no angle is taken or made, so a turn costs a few products and square roots, which
// every platform rounds alike. Called from one place, so that it is compiled in there.
glm::quat Turn(const glm::vec2& heading, float forwardX, float forwardZ, float turnCos, float turnSin) {
    glm::vec2 facing(forwardX, forwardZ);
    const float facingLength = glm::length(facing);
    facing = facingLength > 0.0f ? facing / facingLength : glm::vec2(0.0f, 1.0f);
    const glm::vec2 wanted = heading / glm::length(heading);
    // Sine and cosine of the angle from the facing to the heading.
    const float sine = facing.y * wanted.x - facing.x * wanted.y;
    const float cosine = glm::dot(facing, wanted);
    glm::vec2 to = wanted;
    if (cosine < turnCos) {
        // Further than one step's turn: turn by the limit toward the heading.
        const float side = sine < 0.0f ? -turnSin : turnSin;
        to = {facing.x * turnCos + facing.y * side, facing.y * turnCos - facing.x * side};
    }
    // The yaw that takes +Z to `to`: half way between them, as a unit quaternion. It is
    // glm::normalize(glm::quat(w, 0, to.x, 0)) with the products of its zeros left out: they
    // add nothing to its length, and scaled they stay +0.
    const float w = 1.0f + to.y;
    if (!(w > 1e-6f)) return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
    const float scale = 1.0f / std::sqrt(w * w + to.x * to.x);
    return glm::quat(w * scale, 0.0f, to.x * scale, 0.0f);
}

}  // namespace

void NavAgent::DescribeFields(FieldTable<NavAgent>& fields) {
    fields.Add("maxSpeed", &NavAgent::maxSpeed)
        .Range(0, 100)
        .Add("acceleration", &NavAgent::acceleration)
        .Range(0, 1000)
        .Add("angularSpeed", &NavAgent::angularSpeed)
        .Range(0, 100000)
        .Add("stoppingDistance", &NavAgent::stoppingDistance)
        .Range(0, 100)
        .Add("canMove", &NavAgent::canMove);
}

void NavAgent::OnCreate() {
    if (Navigation* navigation = GetWorld().GetSystem<Navigation>()) navigation->Add(*this);
}

void NavAgent::OnDestroyed() {
    if (Navigation* navigation = GetWorld().GetSystem<Navigation>()) navigation->Remove(*this);
    // Whoever waits for this agent's arrival must look again: it is gone.
    arrivals_.Notify();
}

void NavAgent::SetDestination(const glm::vec3& destination) {
    destination_ = destination;
    hasDestination_ = true;
    needsPath_ = true;
    reached_ = false;
}

std::vector<glm::vec3> NavAgent::RemainingCorners() const {
    return {corners_.begin() + static_cast<std::ptrdiff_t>(next_), corners_.end()};
}

void NavAgent::Repath(const glm::vec3& position, NavGrid* grid) {
    needsPath_ = false;
    pathGrid_ = grid;
    next_ = 0;
    if (!grid) {
        if (!warnedNoGrid_) {
            warnedNoGrid_ = true;
            Log::Warning("NavAgent on '" + GetNode()->Name() + "': no NavGrid in the world; walking straight");
        }
        corners_.assign(1, destination_);
        status_ = PathStatus::Complete;
    } else {
        NavPath path = grid->FindPath(position, destination_);
        pathVersion_ = grid->Version();
        corners_ = std::move(path.corners);
        status_ = path.status;
    }
    cornerCount_ = corners_.size();
    ground_.resize(cornerCount_);
    for (std::size_t i = 0; i < cornerCount_; ++i) ground_[i] = Ground(corners_[i]);
    legs_.resize(cornerCount_);
    for (std::size_t i = 1; i < cornerCount_; ++i) legs_[i] = glm::length(ground_[i] - ground_[i - 1]);
}

float NavAgent::PathLength(float toNext) const {
    // Summed from the agent onward, as the legs are walked, so that the figure does not
    // depend on how it is kept.
    float length = toNext;
    for (std::size_t i = next_ + 1; i < cornerCount_; ++i) length += legs_[i];
    return length;
}

glm::vec2 NavAgent::Advance(glm::vec2 from, float distance, float toNext) {
    float gap = toNext;
    while (next_ < cornerCount_) {
        const glm::vec2 corner = ground_[next_];
        if (gap > distance) return from + (corner - from) * (distance / gap);
        from = corner;
        distance -= gap;
        ++next_;
        if (next_ < cornerCount_) gap = legs_[next_];
    }
    return from;
}

void NavAgent::UpdateTurnLimit(float dt) {
    const float limit = angularSpeed * (Pi / 180.0f) * dt;
    if (limit == turnLimit_) return;
    turnLimit_ = limit;
    turnCos_ = limit >= Pi ? -1.0f : std::cos(limit);
    turnSin_ = limit >= Pi ? 0.0f : std::sin(limit);
}

void NavAgent::Step(float dt, NavGrid* grid) {
    if (!hasDestination_) {
        speed_ = 0.0f;
        stepMove_ = glm::vec2(0.0f);
        remaining_ = 0.0f;
        SetReached(true);
        return;
    }
    Node& node = *GetNode();
    // A node without a parent is placed where its local placement says: read so, its world
    // placement is not worked out for this step (it was left stale by the last one's move,
    // unless the physics read it since), and stays stale for whoever reads it next.
    Node* const parent = node.Parent();
    const glm::vec3 position = parent ? node.Position() : node.LocalPosition();
    if (needsPath_ || !(pathGrid_ == grid) || (grid && grid->Version() != pathVersion_)) Repath(position, grid);
    const glm::vec2 from = Ground(position);
    // The leg from the agent to its next corner; the legs between corners were measured
    // when the path was made.
    const float toNext = next_ < cornerCount_ ? glm::length(ground_[next_] - from) : 0.0f;
    remaining_ = PathLength(toNext);
    const float travelable = remaining_ - stoppingDistance;
    if (!canMove || travelable <= 0.0f) {
        speed_ = 0.0f;
        stepMove_ = glm::vec2(0.0f);
        SetReached(travelable <= 0.0f);
        return;
    }
    if (acceleration > 0.0f) {
        // Never faster than what still allows stopping at the stopping distance.
        const float braking = std::sqrt(2.0f * acceleration * travelable);
        speed_ = std::min(std::min(speed_ + acceleration * dt, maxSpeed), braking);
    } else {
        speed_ = maxSpeed;
    }
    const float travel = std::min(std::max(speed_, 0.0f) * dt, travelable);
    const glm::vec2 to = Advance(from, travel, toNext);
    stepMove_ = {to.x - from.x, to.y - from.y};
    stepSeconds_ = dt;
    remaining_ -= travel;
    SetReached(travel >= travelable);
    // The node last, with little else to keep across its calls.
    const glm::vec3 target(to.x, position.y, to.y);
    if (angularSpeed > 0.0f && travel > 0.0f) {
        // Node::Forward, read before the move (the turn does not depend on the position);
        // only its x and z count.
        float forwardX;
        float forwardZ;
        GroundForward(parent ? node.Rotation() : node.LocalRotation(), forwardX, forwardZ);
        UpdateTurnLimit(dt);
        const glm::quat turned = Turn(to - from, forwardX, forwardZ, turnCos_, turnSin_);
        node.SetPosition(target);
        // Without a parent the rotation is the local one, as Node::SetRotation would set it.
        if (parent) node.SetRotation(turned);
        else node.SetLocalRotation(turned);
    } else {
        node.SetPosition(target);
    }
}

}  // namespace engine
