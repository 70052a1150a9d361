#pragma once
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/ObjectMemory.h"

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

    // Nodes and components are made and destroyed by the dozen as a game plays (a customer,
    // a pizza); their memory is recycled by size, see ObjectMemory. The virtual destructor
    // passes the size of the class actually made.
    static void* operator new(std::size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { ObjectMemory::Release(block, size); }
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    // The global sized form is declared only where sized deallocation is on (not clang's
    // default): the aligned one takes the same block.
    static void operator delete(void* block, std::size_t /*size*/, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

    /// False from the moment the object is destroyed (at once or at the end of a frame).
    bool IsAlive() const { return alive_; }

    /// The token handles and owner-bound listeners hold; valid for the object's life and
    /// beyond (it outlives the object and then reads as gone). Made on the first request:
    /// most of the nodes and components of a template are never named by a handle, and
    /// making a customer would otherwise allocate a token for each of its dozen objects.
    const std::shared_ptr<LifeToken>& Token() const {
        if (!token_) MakeToken();
        return token_;
    }
    /// Whether a token has been handed out (for tests: a token is made only when asked for).
    bool HasToken() const { return token_ != nullptr; }

    /// Counts the objects destroyed on this thread, so that a pass over many handles (the
    /// task scheduler's sweep for tasks whose owner is gone) can skip while none died.
    static std::uint64_t DestroyedCount() { return destroyedCount_; }

protected:
    Object();
    /// Turns every handle to this object into an empty one. Idempotent.
    void MarkDestroyed() {
        if (token_) token_->object = nullptr;
        alive_ = false;
        ++destroyedCount_;
    }

private:
    // Per thread: each game plays on its own thread; a death in another world on the same
    // thread only makes a pass run that would have found nothing.
    static inline thread_local std::uint64_t destroyedCount_ = 0;

    // Out of line: the first handle to an object is rare next to the handles copied.
    void MakeToken() const;

    // Mutable: asking a const object for a handle makes its token.
    mutable std::shared_ptr<LifeToken> token_;
    // The token's state kept beside the object too: the frame loop asks every component
    // and its node whether they live, and the token is another cache line away.
    bool alive_ = true;
};

}  // namespace engine
