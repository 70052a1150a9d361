#pragma once
#include <cassert>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

/// A weak reference to a node or component that may die. Get() returns nullptr once the
/// object is destroyed, so code that keeps a handle across frames (or across a co_await)
/// re-checks it instead of touching freed memory.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// Implicit on purpose: assigning a raw pointer from a lookup is the common case.
    Handle(T* object) : ptr_(object) {
        if (object) token_ = static_cast<const Object*>(object)->Token();
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    /// The object, or nullptr when there is none or it has been destroyed.
    T* Get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const {
        T* object = Get();
        assert(object && "Handle used after its object was destroyed; test the handle first");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// True when both name the same object (two empty handles are equal; a handle to a
    /// destroyed object is still equal to another handle to it).
    bool operator==(const Handle& other) const { return ptr_ == other.ptr_ && token_ == other.token_; }
    bool operator==(const T* object) const { return Get() == object; }

    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
