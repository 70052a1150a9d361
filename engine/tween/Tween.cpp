/*
 * Carries out calls on a weak tween reference by editing the manager's slot for that tween. The
 * slot is looked up anew on each call, by number and use, so a stale or empty reference changes
 * nothing.
 */
#include "engine/tween/Tween.h"

#include <utility>

#include "engine/tween/TweenManager.h"

namespace engine {

detail::TweenSlot* TweenRef::Slot() const { return manager_ ? manager_->Find(slot_, use_) : nullptr; }

TweenRef& TweenRef::SetEase(Ease ease) {
    if (detail::TweenSlot* slot = Slot()) slot->ease = ease == Ease::Default ? Ease::OutQuad : ease;
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
    if (detail::TweenSlot* slot = Slot()) {
        slot->loops = loops == 0 ? 1 : loops;
        slot->loopType = type;
    }
    return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    if (detail::TweenSlot* slot = Slot()) {
        slot->delay = seconds;
        // The step tests only this flag, so it must follow the new delay: with 0.2 s already
        // waited, a delay of 0.5 leaves 0.3.
        slot->waiting = slot->delayElapsed + detail::TimeSlack < slot->delay;
    }
    return *this;
}

TweenRef& TweenRef::SetClock(TimeKind clock) {
    if (detail::TweenSlot* slot = Slot()) slot->clock = clock;
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> call) {
    if (detail::TweenSlot* slot = Slot()) slot->onComplete = std::move(call);
    return *this;
}

void TweenRef::Kill(bool complete) {
    if (detail::TweenSlot* slot = Slot()) manager_->KillSlot(*slot, complete);
}

bool TweenRef::IsActive() const {
    const detail::TweenSlot* slot = Slot();
    // An ended tween keeps its slot until a step frees it, so finding the slot is not enough.
    return slot && !slot->finished && (!slot->target || slot->target->object);
}

}  // namespace engine
