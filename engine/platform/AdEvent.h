#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// An advertising event with arguments (an error, a reward). Raise calls the handlers in
/// the order they were added; a handler may add or remove handlers while it runs (added
/// ones are first called by the next raise, removed ones are not called again). Ad events
/// are raised on the main thread only, never from inside the call that caused them.
template <class... Args>
class AdEvent {
public:
    using HandlerId = std::uint64_t;

    /// Adds a handler; returns its id (never 0) for Remove.
    HandlerId Add(std::function<void(Args...)> handler) {
        handlers_.push_back(Entry{nextId_, std::move(handler)});
        return nextId_++;
    }
    void Remove(HandlerId id) {
        for (Entry& entry : handlers_) {
            if (entry.id == id) entry.id = 0;
        }
        if (raiseDepth_ == 0) Compact();
    }
    void Clear() {
        for (Entry& entry : handlers_) entry.id = 0;
        if (raiseDepth_ == 0) Compact();
    }
    bool HasHandlers() const {
        for (const Entry& entry : handlers_) {
            if (entry.id != 0) return true;
        }
        return false;
    }

    /// Calls the live handlers in order. Whoever raises keeps the event's owner alive
    /// until Raise returns (a handler may drop the caller's last reference to the ad).
    void Raise(const Args&... args) {
        ++raiseDepth_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].id == 0) continue;
            // A copy, because the handler may add handlers and so move the list.
            auto handler = handlers_[i].handler;
            if (handler) handler(args...);
        }
        if (--raiseDepth_ == 0) Compact();
    }

private:
    struct Entry {
        HandlerId id;
        std::function<void(Args...)> handler;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& entry) { return entry.id == 0; });
    }

    std::vector<Entry> handlers_;
    HandlerId nextId_ = 1;
    int raiseDepth_ = 0;
};

}  // namespace engine
