#pragma once
// The step of TweenManager, for the managers that show motions of their own (the scene's
// NodeTweens) and for TweenManager itself: included by their sources only.
#include <algorithm>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace detail {

template <class ShowMotion>
inline void ShowProgress(TweenSlot& tween, float t, ShowMotion& showMotion) {
    // Motions first: most of the tweens that run.
    if (tween.shows == TweenShows::Motion) showMotion(tween, t);
    else if (tween.shows == TweenShows::Function) tween.function(t);
}

// Advances one tween by `delta` seconds of its clock.
template <class ShowMotion>
inline void Advance(TweenSlot& tween, double delta, ShowMotion& showMotion) {
    if (tween.waiting) {
        tween.delayElapsed += delta;
        tween.waiting = tween.delayElapsed + TimeSlack < tween.delay;
        if (tween.waiting) return;
        delta = std::max(0.0, tween.delayElapsed - tween.delay);
    }
    tween.elapsed += delta;
    for (;;) {
        if (tween.duration > 0.0 && tween.elapsed + TimeSlack < tween.duration) {
            float t = static_cast<float>(tween.elapsed / tween.duration);
            if (!tween.forward) t = 1.0f - t;
            ShowProgress(tween, tween.ease == Ease::OutQuad ? EvaluateOutQuad(t) : Evaluate(tween.ease, t), showMotion);
            return;
        }
        // A leg ends: land exactly on its end value.
        ShowProgress(tween, tween.forward ? 1.0f : 0.0f, showMotion);
        ++tween.completedLoops;
        if (tween.loops >= 0 && tween.completedLoops >= tween.loops) {
            tween.finished = true;
            if (tween.onComplete) tween.onComplete();
            return;
        }
        tween.elapsed = tween.duration > 0.0 ? std::max(0.0, tween.elapsed - tween.duration) : 0.0;
        if (tween.loopType == LoopType::Yoyo) tween.forward = !tween.forward;
        // A zero-length looping tween would spin here for ever; one leg per frame is plenty.
        if (tween.duration <= 0.0) return;
    }
}

}  // namespace detail

template <class ShowMotion>
void TweenManager::StepWith(ShowMotion showMotion) {
    // Tweens created by callbacks below start advancing next frame. Their slots never
    // move, so the one in hand stays valid while a callback creates others.
    const std::size_t count = running_.size();
    static_assert(static_cast<int>(TimeKind::Game) == 0 && static_cast<int>(TimeKind::Real) == 1,
                  "the deltas are picked by clock");
    const double deltas[2] = {time_.deltaTime, time_.unscaledDeltaTime};
    // Whether any tween ended (finished, killed, its target gone): only then do the ended
    // leave the list. One killed by a callback after its turn here leaves at the next
    // step, as ended tweens do nothing and are counted nowhere meanwhile.
    bool anyEnded = false;
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenSlot& tween = *running_[i];
        if (tween.finished) {
            anyEnded = true;
            continue;
        }
        if (tween.target && !tween.target->object) {
            tween.finished = true;
            anyEnded = true;
            continue;
        }
        detail::Advance(tween, deltas[static_cast<std::size_t>(tween.clock)], showMotion);
        anyEnded |= tween.finished;
    }
    if (anyEnded) FreeEnded();
}

}  // namespace engine
