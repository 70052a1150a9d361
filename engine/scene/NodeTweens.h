#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/tween/TweenManager.h"

namespace engine {

class Node;

/// The world's tweens with those that animate a node's placement. They belong to the scene
/// layer because they know nodes; the tween machinery below them knows only objects.
/// Durations in seconds, angles in degrees; each reads its start value when it starts.
/// A node tween is a motion kept as values in its slot (no function object), shown in
/// line by the step: most of the tweens that run are these.
class NodeTweens final : public TweenManager {
public:
    using TweenManager::TweenManager;

    TweenRef Move(Node& node, const glm::vec3& worldTarget, float duration);
    TweenRef LocalMove(Node& node, const glm::vec3& localTarget, float duration);
    /// Moves along `jumps` arcs of height `power` above the straight line to the target.
    TweenRef Jump(Node& node, const glm::vec3& worldTarget, float power, int jumps, float duration);
    TweenRef LocalJump(Node& node, const glm::vec3& localTarget, float power, int jumps, float duration);
    TweenRef Scale(Node& node, const glm::vec3& localScale, float duration);
    TweenRef Scale(Node& node, float uniformScale, float duration);
    /// Turns the local rotation to these Euler angles the shortest way.
    TweenRef LocalRotate(Node& node, const glm::vec3& eulerDegrees, float duration);
    /// Swings the local rotation by `punch` and back, `vibrato` times, shrinking as it goes;
    /// `elasticity` (0..1) scales the swings past the start. Ends at the start rotation.
    TweenRef PunchRotation(Node& node, const glm::vec3& punchDegrees, float duration, int vibrato = 10,
                           float elasticity = 1.0f);

    void Step() override;

private:
    /// `motion`: one of the codes of the motions in the source.
    detail::TweenSlot& AddMotion(Node& node, float duration, std::uint8_t motion);
    void ApplyMotion(detail::TweenSlot& slot, float t) override;
};

}  // namespace engine
