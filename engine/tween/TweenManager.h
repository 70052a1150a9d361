#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlot.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

/// Creates and advances the tweens of one world: property, text and delayed-call tweens
/// here; the node tweens (moves, jumps, scale, rotation) come with the scene's
/// NodeTweens, so that tweens stand on the core alone. Step() runs once per frame after the
/// stepped tasks: every tween created before it advances by this frame's delta (game or
/// real), in creation order, so a tween made during an update moves in that same frame. A
/// tween reads its start value when it starts (after its delay), lands exactly on its end
/// value in the frame that crosses its duration, and ends silently when its target is
/// destroyed. Durations and delays in seconds, angles in degrees.
class TweenManager {
public:
    explicit TweenManager(const Time& time);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    virtual ~TweenManager() = default;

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

    /// Kills every tween whose target is `target`, in creation order; returns how many.
    /// Tweens started meanwhile by completion callbacks are not among them.
    int Kill(const Object& target, bool complete = false);
    /// Advances every tween by a frame. Tweens ended (finished, killed, their target gone)
    /// leave at the end of the step, their slots free for new ones.
    virtual void Step();
    int ActiveCount() const;

protected:
    /// A tween of `target` (none: nullptr) that shows its progress as `shows` says. The slot
    /// is valid until the next Add (fill in its values at once).
    detail::TweenSlot& Add(const Object* target, float duration, detail::TweenShows shows);
    TweenRef RefTo(detail::TweenSlot& slot) { return TweenRef(*this, slot.index, slot.use); }
    /// Shows a motion (TweenShows::Motion) at eased progress `t`; its target is alive.
    /// Called by Kill, which lands a tween on its end; the step calls its own, in line.
    virtual void ApplyMotion(detail::TweenSlot& slot, float t);
    /// The step, with `showMotion(slot, t)` showing the motions: a template (in
    /// TweenManagerStep.h) so that a manager of motions shows them without a call through
    /// a pointer per tween and frame.
    template <class ShowMotion>
    void StepWith(ShowMotion showMotion);

private:
    friend class TweenRef;
    static constexpr std::uint32_t ChunkShift = 6;
    static constexpr std::uint32_t ChunkSize = 1u << ChunkShift;

    detail::TweenSlot& SlotAt(std::uint32_t index) const {
        return chunks_[index >> ChunkShift][index & (ChunkSize - 1)];
    }
    /// The slot of a reference while it still serves that reference's tween.
    detail::TweenSlot* Find(std::uint32_t index, std::uint32_t use) const {
        if (index >= slotCount_) return nullptr;
        detail::TweenSlot& slot = SlotAt(index);
        return slot.use == use ? &slot : nullptr;
    }
    void KillSlot(detail::TweenSlot& slot, bool complete);
    /// Lets the ended tweens go: out of the running list and their target's chain, their
    /// functions and target released, their slots free.
    void FreeEnded();

    const Time& time_;
    // Slots in chunks that never move: the step holds a slot while a callback creates
    // tweens, and a reference finds its slot by number.
    std::vector<std::unique_ptr<detail::TweenSlot[]>> chunks_;
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> freeSlots_;
    // The running tweens (and those ended since the last step) in creation order.
    std::vector<detail::TweenSlot*> running_;
    TweenTargets targets_;
};

}  // namespace engine
