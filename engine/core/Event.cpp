/*
 * Keeps the listeners in one vector and separates removal into two steps: the removing calls only
 * mark entries, and Compact erases them once no raise is running. Raise walks the vector by index,
 * so entries must not shift under it, even when a listener removes others or raises the same event
 * again. IsLive decides both who is called and what Compact erases.
 */
#include "engine/core/Event.h"

#include <algorithm>
#include <utility>

namespace engine {

Event::ListenerId Event::Add(std::function<void()> listener) {
    const ListenerId id = nextId_++;
    listeners_.push_back(Listener{id, false, {}, std::move(listener)});
    return id;
}

Event::ListenerId Event::Add(const Object& owner, std::function<void()> listener) {
    const ListenerId id = nextId_++;
    listeners_.push_back(Listener{id, true, owner.Token(), std::move(listener)});
    return id;
}

void Event::Remove(ListenerId id) {
    for (auto& listener : listeners_) {
        if (listener.id == id) listener.removed = true;
    }
    needsCompaction_ = true;
    Compact();
}

void Event::RemoveAll(const Object& owner) {
    const auto token = owner.Token();
    for (auto& listener : listeners_) {
        // Token() makes a token when the owner has none, so `token` is never null and an entry
        // whose owner's token has expired, where lock() gives null, cannot match.
        if (listener.owned && listener.owner.lock() == token) listener.removed = true;
    }
    needsCompaction_ = true;
    Compact();
}

void Event::Clear() {
    for (auto& listener : listeners_) listener.removed = true;
    needsCompaction_ = true;
    Compact();
}

bool Event::IsLive(const Listener& listener) const {
    if (listener.removed) return false;
    if (!listener.owned) return true;
    auto token = listener.owner.lock();
    // Both tests are needed: a handle may keep the token alive after its object is destroyed, and
    // then only the cleared pointer tells.
    return token && token->object != nullptr;
}

void Event::Raise() {
    ++raiseDepth_;
    // Listeners added during this raise sit past `count` and wait for the next one.
    const std::size_t count = listeners_.size();
    // Liveness is tested just before each call, so a removal made by an earlier listener takes
    // effect within this raise. A nested raise takes its own count and does reach listeners added
    // by the outer one.
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsLive(listeners_[i])) {
            needsCompaction_ = true;
            continue;
        }
        // Copy: the listener may add others, which can reallocate the vector under us.
        auto call = listeners_[i].call;
        // The copy also keeps the function alive if it removes itself or clears the event.
        call();
    }
    --raiseDepth_;
    // After a nested raise the depth is still above zero, so only the outermost one erases.
    Compact();
}

bool Event::HasListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [this](const Listener& listener) { return IsLive(listener); });
}

int Event::ListenerCount() const {
    return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                          [this](const Listener& listener) { return IsLive(listener); }));
}

void Event::Compact() {
    // Never shrink under a raise in progress: it iterates by index.
    if (raiseDepth_ > 0 || !needsCompaction_) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [this](const Listener& listener) { return !IsLive(listener); }),
                     listeners_.end());
    needsCompaction_ = false;
}

}  // namespace engine
