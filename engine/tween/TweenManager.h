#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

class Node;

/// Creates and advances the tweens of one world. Step() runs once per frame after the
/// stepped tasks: every tween created before it advances by this frame's delta (game or
/// real), so a tween made during an update moves in that same frame. A tween reads its
/// start value when it starts (after its delay), lands exactly on its end value in the
/// frame that crosses its duration, and ends silently when its target is destroyed.
/// Durations and delays in seconds, angles in degrees.
class TweenManager {
public:
    explicit TweenManager(const Time& time);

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
    /// A float property of `target` (alpha, fill amount, field of view...): read through
    /// `get` when the tween starts, written through `set` every frame.
    TweenRef Float(const Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration);
    /// Reveals `text` character by character; the not yet revealed characters show random
    /// letters and digits. Rich-text tags are kept whole and never scrambled.
    TweenRef ScrambleText(const Object& target, std::function<void(const std::string&)> set, std::string text,
                          float duration);
    /// Calls `call` after `delay` seconds (as a tween: killable, testable).
    TweenRef DelayedCall(float delay, std::function<void()> call, TimeKind clock = TimeKind::Game);
    /// As above, but never called once `owner` is destroyed.
    TweenRef DelayedCall(const Object& owner, float delay, std::function<void()> call,
                         TimeKind clock = TimeKind::Game);

    /// Kills every tween whose target is `target`; returns how many.
    int Kill(const Object& target, bool complete = false);
    void Step();
    int ActiveCount() const;

private:
    TweenRef Add(const Object* target, float duration, std::function<void(float)> apply);
    void Advance(detail::TweenState& tween, double delta);

    const Time& time_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    // Kill(target) is frequent (every hand-over restarts an item's tweens); this keeps it
    // from scanning every tween in the world.
    std::unordered_map<const LifeToken*, std::vector<std::shared_ptr<detail::TweenState>>> byTarget_;
};

}  // namespace engine
