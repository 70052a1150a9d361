#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/tween/ScrambleText.h"

namespace engine {
namespace {

// Written as a * (1 - t) + b * t so that t == 1 gives b exactly, not a + (b - a).
float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// Frame deltas such as 1/60 s do not sum to round numbers in binary; a tween that should
// end in its 18th frame must not slip to the 19th over a rounding error.
constexpr double TimeSlack = 1e-6;

// Advances one tween by `delta` seconds of its clock.
void Advance(detail::TweenState& tween, double delta) {
    if (tween.delayElapsed + TimeSlack < tween.delay) {
        tween.delayElapsed += delta;
        if (tween.delayElapsed + TimeSlack < tween.delay) return;
        delta = std::max(0.0, tween.delayElapsed - tween.delay);
    }
    tween.elapsed += delta;
    for (;;) {
        if (tween.duration > 0.0f && tween.elapsed + TimeSlack < tween.duration) {
            const float t = static_cast<float>(tween.elapsed / tween.duration);
            tween.apply(Evaluate(tween.ease, tween.forward ? t : 1.0f - t));
            return;
        }
        // A leg ends: land exactly on its end value.
        tween.apply(tween.forward ? 1.0f : 0.0f);
        ++tween.completedLoops;
        if (tween.loops >= 0 && tween.completedLoops >= tween.loops) {
            tween.finished = true;
            if (tween.onComplete) tween.onComplete();
            return;
        }
        tween.elapsed = tween.duration > 0.0f ? std::max(0.0, tween.elapsed - tween.duration) : 0.0;
        if (tween.loopType == LoopType::Yoyo) tween.forward = !tween.forward;
        // A zero-length looping tween would spin here for ever; one leg per frame is plenty.
        if (tween.duration <= 0.0f) return;
    }
}

}  // namespace

TweenManager::TweenManager(const Time& time) : time_(time) {}

TweenRef TweenManager::Add(const Object* target, float duration, std::function<void(float)> apply) {
    auto state = std::make_shared<detail::TweenState>();
    if (target) state->target = target->Token();
    state->duration = std::max(0.0f, duration);
    state->apply = std::move(apply);
    tweens_.push_back(state);
    if (target) byTarget_[state->target.get()].push_back(state);
    return TweenRef(state);
}

TweenRef TweenManager::Float(const Object& target, std::function<float()> get, std::function<void(float)> set,
                             float to, float duration) {
    return Add(&target, duration,
               [get = std::move(get), set = std::move(set), to, from = 0.0f, started = false](float t) mutable {
                   if (!std::exchange(started, true)) from = get();
                   set(t == 1.0f ? to : Mix(from, to, t));
               });
}

TweenRef TweenManager::ScrambleText(const Object& target, std::function<void(const std::string&)> set,
                                    std::string text, float duration) {
    return Add(&target, duration,
               [set = std::move(set), reveal = TextReveal(std::move(text))](float t) mutable { set(reveal.At(t)); })
        .SetEase(Ease::Linear);
}

TweenRef TweenManager::DelayedCall(float delay, std::function<void()> call, TimeKind clock) {
    return Add(nullptr, delay, [](float) {}).SetEase(Ease::Linear).SetClock(clock).OnComplete(std::move(call));
}

TweenRef TweenManager::DelayedCall(const Object& owner, float delay, std::function<void()> call, TimeKind clock) {
    return Add(&owner, delay, [](float) {}).SetEase(Ease::Linear).SetClock(clock).OnComplete(std::move(call));
}

int TweenManager::Kill(const Object& target, bool complete) {
    auto found = byTarget_.find(target.Token().get());
    if (found == byTarget_.end()) return 0;
    // A copy: completion callbacks may start new tweens on the same target.
    const auto tweens = found->second;
    int killed = 0;
    for (const auto& tween : tweens) {
        if (tween->finished) continue;
        TweenRef(tween).Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenManager::Step() {
    // Tweens created by completion callbacks below start advancing next frame.
    const std::size_t count = tweens_.size();
    const double gameDelta = time_.deltaTime;
    const double realDelta = time_.unscaledDeltaTime;
    // Whether any tween ended (finished, killed, its target gone): only then do the ended
    // leave the lists. One killed by a callback after its turn here leaves at the next
    // step, as ended tweens do nothing and are counted nowhere meanwhile.
    bool anyEnded = false;
    for (std::size_t i = 0; i < count; ++i) {
        // The list holds the tween until the end of this step: a callback may kill it
        // (which only marks it) or create others (which may move the list, not the tween).
        detail::TweenState* const tween = tweens_[i].get();
        if (tween->finished) {
            anyEnded = true;
            continue;
        }
        if (tween->target && !tween->target->object) {
            tween->finished = true;
            anyEnded = true;
            continue;
        }
        Advance(*tween, tween->clock == TimeKind::Game ? gameDelta : realDelta);
        anyEnded |= tween->finished;
    }
    if (!anyEnded && tweens_.size() == count) return;
    for (const auto& tween : tweens_) {
        if (!tween->finished || !tween->target) continue;
        auto found = byTarget_.find(tween->target.get());
        if (found == byTarget_.end()) continue;
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), tween), list.end());
        if (list.empty()) byTarget_.erase(found);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& tween) { return tween->finished; }),
                  tweens_.end());
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
        return !tween->finished && (!tween->target || tween->target->object);
    }));
}

}  // namespace engine
