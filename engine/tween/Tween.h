#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/TimeKind.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

class TweenManager;
namespace detail {
struct TweenSlot;
}

/// A weak reference to a tween, for configuring it right after creation and for killing
/// or testing it later. Every operation is a no-op on a tween that has ended. It names the
/// tween's slot in its manager and the slot's use: once the tween has ended and its slot
/// serves another, the reference stays ended. Valid while the manager (the world) lives.
class TweenRef {
public:
    TweenRef() = default;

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
    friend class TweenManager;
    TweenRef(TweenManager& manager, std::uint32_t slot, std::uint32_t use)
        : manager_(&manager), slot_(slot), use_(use) {}

    /// The tween's slot while it still serves this tween (ended or not), else nullptr.
    detail::TweenSlot* Slot() const;

    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t use_ = 0;
};

}  // namespace engine
