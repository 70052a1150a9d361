#include "bench/restaurant/workload/PasserBy.h"

#include <algorithm>
#include <cmath>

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
    node.SetPosition(node.Position() + heading_ * stride);
    if (!facingGoal_) Turn(node, dt);
}

void PasserBy::Turn(engine::Node& node, float dt) {
    // By at most this frame's share of turnSpeed; the way being straight, a walker facing
    // its goal keeps facing it.
    const glm::quat facing = glm::quatLookAtLH(heading_, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat rotation = node.Rotation();
    const float angle = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(rotation, facing))));
    const float limit = glm::radians(turnSpeed) * dt;
    facingGoal_ = angle <= limit;
    node.SetRotation(facingGoal_ ? facing : glm::slerp(rotation, facing, limit / angle));
}
