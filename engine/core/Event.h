#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// A multicast event without arguments. Raise() calls listeners synchronously in the
/// order they were added. Adding or removing during a raise is safe: a listener added
/// during a raise is first called by the next raise, one removed before its turn is not
/// called. A listener added with an owner is dropped once that owner is destroyed, so a
/// long-lived event never calls into an object that no longer exists.
class Event {
public:
    using ListenerId = std::uint64_t;

    /// Adds a listener that lives until removed. Returns its id (never 0).
    ListenerId Add(std::function<void()> listener);
    /// Adds a listener bound to `owner`'s life: it is never called after the owner dies.
    ListenerId Add(const Object& owner, std::function<void()> listener);
    void Remove(ListenerId id);
    /// Removes every listener bound to `owner`.
    void RemoveAll(const Object& owner);
    void Clear();

    /// Calls every live listener once, in subscription order.
    void Raise();
    /// True when at least one listener would be called by Raise().
    bool HasListeners() const;
    int ListenerCount() const;

private:
    struct Listener {
        ListenerId id;
        bool owned;
        std::weak_ptr<LifeToken> owner;
        std::function<void()> call;
        bool removed = false;
    };
    bool IsLive(const Listener& listener) const;
    void Compact();

    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
    int raiseDepth_ = 0;
    bool needsCompaction_ = false;
};

}  // namespace engine
