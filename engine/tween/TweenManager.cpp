#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/tween/ScrambleText.h"
#include "engine/tween/TweenManagerStep.h"

namespace engine {
namespace {

// Written as a * (1 - t) + b * t so that t == 1 gives b exactly, not a + (b - a).
float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace

TweenManager::TweenManager(const Time& time) : time_(time) {}

detail::TweenSlot& TweenManager::Add(const Object* target, float duration, detail::TweenShows shows) {
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if ((slotCount_ & (ChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<detail::TweenSlot[]>(ChunkSize));
        index = slotCount_++;
        SlotAt(index).index = index;
    }
    detail::TweenSlot& slot = SlotAt(index);
    // A freed slot holds no function and no target: only its plain values are left over.
    static_cast<detail::TweenValues&>(slot) = detail::TweenValues{};
    slot.duration = static_cast<double>(std::max(0.0f, duration));
    slot.shows = shows;
    slot.previousOfTarget = TweenTargets::NoSlot;
    slot.nextOfTarget = TweenTargets::NoSlot;
    if (target) {
        slot.keepTarget = target->Token();
        slot.target = slot.keepTarget.get();
        TweenTargets::Chain& chain = targets_.Add(slot.target);
        slot.previousOfTarget = chain.last;
        if (chain.last == TweenTargets::NoSlot) chain.first = index;
        else SlotAt(chain.last).nextOfTarget = index;
        chain.last = index;
    }
    running_.push_back(&slot);
    return slot;
}

TweenRef TweenManager::Float(const Object& target, std::function<float()> get, std::function<void(float)> set,
                             float to, float duration) {
    detail::TweenSlot& slot = Add(&target, duration, detail::TweenShows::Function);
    slot.function = [get = std::move(get), set = std::move(set), to, from = 0.0f, started = false](float t) mutable {
        if (!std::exchange(started, true)) from = get();
        set(t == 1.0f ? to : Mix(from, to, t));
    };
    return RefTo(slot);
}

TweenRef TweenManager::ScrambleText(const Object& target, std::function<void(const std::string&)> set,
                                    std::string text, float duration) {
    detail::TweenSlot& slot = Add(&target, duration, detail::TweenShows::Function);
    slot.function = [set = std::move(set), reveal = TextReveal(std::move(text))](float t) mutable {
        set(reveal.At(t));
    };
    slot.ease = Ease::Linear;
    return RefTo(slot);
}

TweenRef TweenManager::DelayedCall(float delay, std::function<void()> call, TimeKind clock) {
    detail::TweenSlot& slot = Add(nullptr, delay, detail::TweenShows::Nothing);
    slot.ease = Ease::Linear;
    slot.clock = clock;
    slot.onComplete = std::move(call);
    return RefTo(slot);
}

TweenRef TweenManager::DelayedCall(const Object& owner, float delay, std::function<void()> call, TimeKind clock) {
    detail::TweenSlot& slot = Add(&owner, delay, detail::TweenShows::Nothing);
    slot.ease = Ease::Linear;
    slot.clock = clock;
    slot.onComplete = std::move(call);
    return RefTo(slot);
}

void TweenManager::KillSlot(detail::TweenSlot& slot, bool complete) {
    if (slot.finished) return;
    slot.finished = true;
    const bool targetAlive = !slot.target || slot.target->object;
    if (!complete || !targetAlive) return;
    // With yoyo loops the end value is the start when the loop count is even.
    const bool endsForward = slot.loopType == LoopType::Restart || slot.loops < 0 || slot.loops % 2 == 1;
    const float end = endsForward ? 1.0f : 0.0f;
    if (slot.shows == detail::TweenShows::Function) slot.function(end);
    else if (slot.shows == detail::TweenShows::Motion) ApplyMotion(slot, end);
    if (slot.onComplete) slot.onComplete();
}

int TweenManager::Kill(const Object& target, bool complete) {
    const TweenTargets::Chain* chain = targets_.Find(target.Token().get());
    if (!chain) return 0;
    // The chain's ends as they are now: completion callbacks may start new tweens on the
    // same target (appended after `last`, and not killed), and nothing leaves a chain
    // before the next step.
    std::uint32_t at = chain->first;
    const std::uint32_t last = chain->last;
    int killed = 0;
    for (;;) {
        detail::TweenSlot& slot = SlotAt(at);
        if (!slot.finished) {
            KillSlot(slot, complete);
            ++killed;
        }
        if (at == last) break;
        at = slot.nextOfTarget;
    }
    return killed;
}

void TweenManager::ApplyMotion(detail::TweenSlot&, float) {}

void TweenManager::Step() {
    StepWith([this](detail::TweenSlot& slot, float t) { ApplyMotion(slot, t); });
}

void TweenManager::FreeEnded() {
    // The list stays as it is up to the first ended tween.
    std::size_t kept = 0;
    while (kept < running_.size() && !running_[kept]->finished) ++kept;
    for (std::size_t i = kept; i < running_.size(); ++i) {
        detail::TweenSlot& slot = *running_[i];
        if (!slot.finished) {
            running_[kept++] = &slot;
            continue;
        }
        if (slot.target) {
            TweenTargets::Chain& chain = *targets_.Find(slot.target);
            if (slot.previousOfTarget == TweenTargets::NoSlot) chain.first = slot.nextOfTarget;
            else SlotAt(slot.previousOfTarget).nextOfTarget = slot.nextOfTarget;
            if (slot.nextOfTarget == TweenTargets::NoSlot) chain.last = slot.previousOfTarget;
            else SlotAt(slot.nextOfTarget).previousOfTarget = slot.previousOfTarget;
            if (chain.first == TweenTargets::NoSlot) targets_.Remove(slot.target);
            slot.keepTarget.reset();
            slot.target = nullptr;
        }
        // What the functions hold may do anything as it is destroyed, even start a tween:
        // that one goes on the end of the list (and is kept, the bound being read anew) and
        // into another slot, this one being free only after.
        slot.function = nullptr;
        slot.onComplete = nullptr;
        ++slot.use;
        freeSlots_.push_back(slot.index);
    }
    running_.resize(kept);
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(running_.begin(), running_.end(), [](const detail::TweenSlot* tween) {
        return !tween->finished && (!tween->target || tween->target->object);
    }));
}

}  // namespace engine
