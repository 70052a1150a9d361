#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class Object;

/// Shared between an object and every handle to it. The object clears it when it is
/// destroyed, so handles test as gone from that moment even before the memory is freed.
struct LifeToken {
    Object* object = nullptr;
};

/// Base of everything a handle can point at (nodes and components). Not copyable: an
/// object's identity is its token.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// False from the moment the object is destroyed (at once or at the end of a frame).
    bool IsAlive() const { return alive_; }

    /// The token handles and owner-bound listeners hold; valid for the object's life and
    /// beyond (it outlives the object and then reads as gone).
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

    /// Counts the objects destroyed on this thread, so that a pass over many handles (the
    /// task scheduler's sweep for tasks whose owner is gone) can skip while none died.
    static std::uint64_t DestroyedCount() { return destroyedCount_; }

protected:
    Object();
    /// Turns every handle to this object into an empty one. Idempotent.
    void MarkDestroyed() {
        token_->object = nullptr;
        alive_ = false;
        ++destroyedCount_;
    }

private:
    // Per thread: each game plays on its own thread; a death in another world on the same
    // thread only makes a pass run that would have found nothing.
    static inline thread_local std::uint64_t destroyedCount_ = 0;

    std::shared_ptr<LifeToken> token_;
    // The token's state kept beside the object too: the frame loop asks every component
    // and its node whether they live, and the token is another cache line away.
    bool alive_ = true;
};

}  // namespace engine
