#include "bench/restaurant/workload/PasserBy.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace {

// Nearer than this the target counts as reached.
constexpr float ArrivalMetres = 0.05f;

}  // namespace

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
    goal_ = GetNode()->Position();
    if (targets.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(targets.size()));
    if (const engine::Node* target = targets[static_cast<std::size_t>(index)].Get()) {
        goal_ = {target->Position().x, goal_.y, target->Position().z};
    }
}

void PasserBy::Update() {
    engine::Node& node = *GetNode();
    const float dt = GetWorld().GetTime().deltaTime;
    const glm::vec3 position = node.Position();
    const glm::vec3 toGoal = goal_ - position;
    const float distance = glm::length(toGoal);
    const float stride = speed * dt;
    if (distance <= std::max(stride, ArrivalMetres)) {
        node.SetPosition(goal_);
        PickGoal();
        return;
    }
    const glm::vec3 heading = toGoal / distance;
    node.SetPosition(position + heading * stride);
    // Turns toward the goal by at most this frame's share of turnSpeed.
    const glm::quat facing = glm::quatLookAtLH(heading, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat rotation = node.Rotation();
    const float angle = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(rotation, facing))));
    const float limit = glm::radians(turnSpeed) * dt;
    if (angle <= limit) node.SetRotation(facing);
    else node.SetRotation(glm::slerp(rotation, facing, limit / angle));
}
