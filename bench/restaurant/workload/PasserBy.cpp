#include "bench/restaurant/workload/PasserBy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void PasserBy::DescribeFields(engine::FieldTable<PasserBy>& fields) {
    fields.Add("speed", &PasserBy::speed)
        .Range(0.1, 20)
        .Add("turnSpeed", &PasserBy::turnSpeed)
        .Range(1, 3600)
        .Add("targets", &PasserBy::targets);
}

void PasserBy::OnFirstActive() {
    if (targets.empty()) engine::Log::Error("PasserBy: \"" + GetNode()->Name() + "\" has no targets; it stands still");
    PickGoal();
}

void PasserBy::PickGoal() {
    const glm::vec3 position = GetNode()->Position();
    goal_ = position;
    metresLeft_ = 0.0f;
    if (targets.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(targets.size()));
    const engine::Node* target = targets[static_cast<std::size_t>(index)].Get();
    if (!target) return;
    goal_ = {target->Position().x, position.y, target->Position().z};
    metresLeft_ = glm::length(goal_ - position);
    heading_ = metresLeft_ > 0.0f ? (goal_ - position) / metresLeft_ : glm::vec3(0.0f);
    facingGoal_ = metresLeft_ <= 0.0f;
    if (!facingGoal_) facing_ = glm::quatLookAtLH(heading_, glm::vec3(0.0f, 1.0f, 0.0f));
}

void PasserBy::Update() {
    engine::Node& node = *GetNode();
    const float dt = GetWorld().GetTime().deltaTime;
    const float stride = speed * dt;
    if (metresLeft_ <= stride) {
        node.SetPosition(goal_);
        PickGoal();
        return;
    }
    metresLeft_ -= stride;
    if (facingGoal_) {
        node.SetPosition(node.Position() + heading_ * stride);
        return;
    }
    // The rotation read before the move, while the placement is up to date (after it the
    // whole placement would be worked out again); it does not depend on the position.
    const glm::quat rotation = Turn(node.Rotation(), dt);
    node.SetPosition(node.Position() + heading_ * stride);
    node.SetRotation(rotation);
}

glm::quat PasserBy::Turn(const glm::quat& rotation, float dt) {
    // By at most this frame's share of turnSpeed; the way being straight, a walker facing
    // its goal keeps facing it.
    const float cosine = glm::dot(rotation, facing_);
    const float half = std::acos(std::min(1.0f, std::abs(cosine)));
    const float angle = 2.0f * half;
    const float limit = glm::radians(turnSpeed) * dt;
    facingGoal_ = angle <= limit;
    if (facingGoal_) return facing_;
    const float share = limit / angle;
    // glm::slerp(rotation, facing_, share), whose arc cosine is `half`: worked out here from
    // it instead of taken again, by the same operations, so to the same bits.
    const float cosTheta = cosine < 0.0f ? -cosine : cosine;
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon()) return glm::slerp(rotation, facing_, share);
    const glm::quat toward = cosine < 0.0f ? -facing_ : facing_;
    return (std::sin((1.0f - share) * half) * rotation + std::sin(share * half) * toward) / std::sin(half);
}
