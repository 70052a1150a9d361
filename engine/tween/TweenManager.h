#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

/// Creates and advances the tweens of one world: property, text and delayed-call tweens
/// here; the node tweens (moves, jumps, scale, rotation) come with the scene's
/// NodeTweens, so that tweens stand on the core alone. Step() runs once per frame after the
/// stepped tasks: every tween created before it advances by this frame's delta (game or
/// real), so a tween made during an update moves in that same frame. A tween reads its
/// start value when it starts (after its delay), lands exactly on its end value in the
/// frame that crosses its duration, and ends silently when its target is destroyed.
/// Durations and delays in seconds, angles in degrees.
class TweenManager {
public:
    explicit TweenManager(const Time& time);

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

protected:
    /// A tween of `target` (none: nullptr) whose `apply` receives the eased progress, with
    /// exactly 0 or 1 at the end of each leg.
    TweenRef Add(const Object* target, float duration, std::function<void(float)> apply);

private:
    const Time& time_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    // Kill(target) is frequent (every hand-over restarts an item's tweens); this keeps it
    // from scanning every tween in the world.
    std::unordered_map<const LifeToken*, std::vector<std::shared_ptr<detail::TweenState>>> byTarget_;
};

}  // namespace engine
