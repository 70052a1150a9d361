#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "engine/core/TimeKind.h"

namespace engine {

class World;

/// Base of the game's behaviour. A component lives on one node and is told, in this order
/// over its life (see docs/architecture.md for where each falls within a frame):
///  OnCreate       once, right after creation (after every component of the same
///                 instantiation exists);
///  OnFirstActive  once, before the first update in which it is active and enabled;
///  FixedStep      each 50 Hz physics step; trigger enter/leave after that step's physics;
///  Update         each frame; stepped tasks resume after all updates;
///  AfterUpdate    each frame, after tasks and tweens;
///  OnFocusChanged when the application gains or loses focus;
///  OnParentChanged when its node or an ancestor of it has been given a new parent;
///  OnDestroyed    once, when it or its node is destroyed; nothing is called after it.
/// Only components of nodes active in the hierarchy, and enabled, receive the per-frame
/// notifications.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return node_; }
    World& GetWorld() const { return node_->GetWorld(); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, alive, and on a node active in the hierarchy.
    bool IsActiveAndEnabled() const {
        return IsAlive() && enabled_ && node_ && node_->IsAlive() && node_->ActiveInHierarchy();
    }

    template <class T>
    T* GetComponent() const {
        return node_->GetComponent<T>();
    }

    /// Runs `task` now until its first wait; it then resumes with the frame's tasks and is
    /// ended without resuming once this component or its node is destroyed.
    void StartTask(Task task);

    using InvokeId = std::uint64_t;
    /// Calls `call` once after `delay` seconds.
    InvokeId Invoke(std::function<void()> call, double delay, TimeKind clock = TimeKind::Game);
    /// Calls `call` after `delay` seconds and then every `interval` seconds, on a fixed
    /// schedule (delay + k * interval) that does not drift with the frame rate.
    InvokeId InvokeRepeating(std::function<void()> call, double delay, double interval,
                             TimeKind clock = TimeKind::Game);
    void CancelInvoke(InvokeId id);
    /// Cancels every pending Invoke and InvokeRepeating of this component.
    void CancelInvokes();

protected:
    virtual void OnCreate() {}
    virtual void OnFirstActive() {}
    virtual void FixedStep() {}
    virtual void Update() {}
    virtual void AfterUpdate() {}
    /// `other` is the node of the body or zone that began or stopped overlapping ours.
    virtual void OnTriggerEnter(Node& /*other*/) {}
    virtual void OnTriggerLeave(Node& /*other*/) {}
    virtual void OnFocusChanged(bool /*focused*/) {}
    /// Right after Node::SetParent changed the parent of this node or of an ancestor
    /// (after OnCreate only; whether enabled and active or not). Must not change the
    /// hierarchy: every component under the moved node is told in one walk.
    virtual void OnParentChanged() {}
    /// Right after SetEnabled changed the flag (created or not, active or not), for a
    /// component that keeps what depends on it instead of reading the flag every step.
    virtual void OnEnabledChanged() {}
    virtual void OnDestroyed() {}

private:
    friend class Node;
    friend class World;
    template <class T>
    friend T* ComponentAs(Component* component);
    InvokeId TrackInvoke(InvokeId id);

    template <class T>
    friend constexpr unsigned char PhasesOf();
    enum Phase : unsigned char { FixedStepPhase = 1, UpdatePhase = 2, AfterUpdatePhase = 4 };

    // First, beside the object's own flag: what the frame loop reads of every component it
    // visits, each frame (started, enabled, its node), so that a visit costs one cache line
    // of the component rather than two on a floor whose components no longer fit the cache.
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    // In the world's list of components waiting to start; one that waits only for its node
    // to become active leaves the list until then (World::StartPending).
    bool queued_ = false;
    unsigned char phases_ = FixedStepPhase | UpdatePhase | AfterUpdatePhase;
    // Started, alive, enabled and on a node active in the hierarchy: what the frame loop
    // calls, kept by the world as each of those changes (World::RefreshRunnable).
    bool runnable_ = false;
    // In the world's lists of the phases it overrides (runnable, or not yet pruned).
    bool listed_ = false;
    Node* node_ = nullptr;

    // The class it was created as (Node::AddComponent) and that class's hash_code(), so
    // that a lookup of a final class costs one integer compare for each other component.
    const std::type_info* class_ = nullptr;
    std::size_t classHash_ = 0;

    std::vector<InvokeId> invokes_;
    // Order of registration with the world: the order components start in.
    std::uint64_t serial_ = 0;
};

/// The per-frame notifications T overrides (Component::Phase bits): the world visits a
/// component only in those. A member that T, or a class between, declares is not
/// accessible here, which tells as much as comparing the pointer to it with ours would.
template <class T>
constexpr unsigned char PhasesOf() {
    unsigned char phases = 0;
    if constexpr (!requires { &T::FixedStep; }) phases |= Component::FixedStepPhase;
    else if constexpr (!std::is_same_v<decltype(&T::FixedStep), void (Component::*)()>) phases |= Component::FixedStepPhase;
    if constexpr (!requires { &T::Update; }) phases |= Component::UpdatePhase;
    else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= Component::UpdatePhase;
    if constexpr (!requires { &T::AfterUpdate; }) phases |= Component::AfterUpdatePhase;
    else if constexpr (!std::is_same_v<decltype(&T::AfterUpdate), void (Component::*)()>)
        phases |= Component::AfterUpdatePhase;
    return phases;
}

/// typeid(T).hash_code(), computed once.
template <class T>
std::size_t ClassHash() {
    static const std::size_t hash = typeid(T).hash_code();
    return hash;
}

/// `component` as a T (a T or a class derived from T), or nullptr. A final T is matched by
/// the class the component was created as: a dynamic_cast would compare the names of
/// every class up the component's chain, and lookups run for every component each frame.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        if (!component->class_) return dynamic_cast<T*>(component);
        const bool same = component->classHash_ == ClassHash<T>() && *component->class_ == typeid(T);
        return same ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

}  // namespace engine
