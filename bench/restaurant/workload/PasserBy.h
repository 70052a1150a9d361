#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

/// Someone who walks through the restaurant without sitting down: straight at `speed` to
/// one of `targets` picked at random, turning toward it at `turnSpeed` as it goes, and on
/// to another on arrival. The game's customers sit and eat most of the time; these keep
/// as many people walking as the workload the benchmark is compared on has.
class PasserBy final : public engine::Component {
public:
    /// Metres per second on the ground.
    float speed = 2.0f;
    /// Degrees per second.
    float turnSpeed = 360.0f;
    std::vector<engine::Handle<engine::Node>> targets;

    /// Scene fields: "speed", "turnSpeed", "targets".
    static void DescribeFields(engine::FieldTable<PasserBy>& fields);

    /// Where it is walking to (its current target's position on its own height).
    const glm::vec3& Goal() const { return goal_; }

protected:
    void OnFirstActive() override;
    void Update() override;

private:
    void PickGoal();
    /// The rotation after this frame's turn from `rotation` toward the goal.
    glm::quat Turn(const glm::quat& rotation, float dt);

    glm::vec3 goal_{0.0f};
    // The way is straight: its direction and length are worked out once per goal.
    glm::vec3 heading_{0.0f};
    // The rotation that faces the goal, worked out once per goal as well.
    glm::quat facing_{1.0f, 0.0f, 0.0f, 0.0f};
    float metresLeft_ = 0.0f;
    bool facingGoal_ = false;
};
