#pragma once
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/TimeKind.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

namespace detail {

/// One running tween. `apply` receives the eased progress; it is called with exactly
/// 0 or 1 at the end of each leg so that a tween lands precisely on its end value.
struct TweenState {
    std::shared_ptr<LifeToken> target;  // empty for a tween without a target
    float duration = 0.0f;
    float delay = 0.0f;
    // Doubles: 1/60 s summed in floats drifts enough to miss the frame a duration ends in.
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    Ease ease = Ease::Default;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    int completedLoops = 0;
    bool forward = true;
    TimeKind clock = TimeKind::Game;
    bool finished = false;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
};

}  // namespace detail

/// A weak reference to a tween, for configuring it right after creation and for killing
/// or testing it later. Every operation is a no-op on a tween that has ended.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    TweenRef& SetEase(Ease ease);
    /// Plays `loops` times (-1: for ever); Yoyo plays every other loop backwards.
    TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Waits `seconds` before starting; start values are read when it starts.
    TweenRef& SetDelay(float seconds);
    /// Counts in real time (ignoring the time scale) instead of game time.
    TweenRef& SetClock(TimeKind clock);
    /// Called once after the last loop lands on its end value (not when killed without
    /// completing, nor when the target dies).
    TweenRef& OnComplete(std::function<void()> call);

    /// Ends the tween; with `complete` it first jumps to its end value and calls its
    /// completion callback.
    void Kill(bool complete = false);
    /// Still running: not finished, not killed, and its target (if any) alive.
    bool IsActive() const;

private:
    std::weak_ptr<detail::TweenState> state_;
};

}  // namespace engine
