#include "engine/core/Object.h"

namespace engine {
namespace {

// Tokens come and go with the objects that hand them out, a few for every customer: their
// blocks (the count and the token in one) are recycled like the objects'.
template <class T>
struct TokenAllocator {
    using value_type = T;
    TokenAllocator() = default;
    template <class U>
    TokenAllocator(const TokenAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(ObjectMemory::Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { ObjectMemory::Release(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const TokenAllocator<U>&) const {
        return true;
    }
};

}  // namespace

Object::Object() = default;

void Object::MakeToken() const {
    token_ = std::allocate_shared<LifeToken>(TokenAllocator<LifeToken>());
    // Asked for after the object died (a handle made from a pointer kept too long): the
    // token reads as gone from the start, as the one made at once would by now.
    token_->object = alive_ ? const_cast<Object*>(this) : nullptr;
}

Object::~Object() { MarkDestroyed(); }

}  // namespace engine
