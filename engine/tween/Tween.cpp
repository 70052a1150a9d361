#include "engine/tween/Tween.h"

#include <utility>

namespace engine {

TweenRef& TweenRef::SetEase(Ease ease) {
    if (auto state = state_.lock()) state->ease = ease;
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
    if (auto state = state_.lock()) {
        state->loops = loops == 0 ? 1 : loops;
        state->loopType = type;
    }
    return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    if (auto state = state_.lock()) state->delay = seconds;
    return *this;
}

TweenRef& TweenRef::SetClock(TimeKind clock) {
    if (auto state = state_.lock()) state->clock = clock;
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> call) {
    if (auto state = state_.lock()) state->onComplete = std::move(call);
    return *this;
}

void TweenRef::Kill(bool complete) {
    auto state = state_.lock();
    if (!state || state->finished) return;
    state->finished = true;
    const bool targetAlive = !state->target || state->target->object;
    if (!complete || !targetAlive) return;
    // With yoyo loops the end value is the start when the loop count is even.
    const bool endsForward = state->loopType == LoopType::Restart || state->loops < 0 || state->loops % 2 == 1;
    state->apply(endsForward ? 1.0f : 0.0f);
    if (state->onComplete) state->onComplete();
}

bool TweenRef::IsActive() const {
    auto state = state_.lock();
    return state && !state->finished && (!state->target || state->target->object);
}

}  // namespace engine
