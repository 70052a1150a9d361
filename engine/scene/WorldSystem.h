#pragma once
#include <type_traits>

namespace engine {

class World;

/// An engine service that takes part in the frame loop (physics, navigation, scene
/// loading, the main-thread queue...). Systems are owned by the World and called in the
/// order they were added, at the points named below; see World::Step for the whole order.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Right after input is latched, before any fixed step.
    virtual void OnFrameStart(World& /*world*/) {}
    /// After the components' FixedStep, once per fixed step (physics and triggers).
    virtual void OnFixedStep(World& /*world*/) {}
    /// After the components' Update, before the stepped tasks.
    virtual void OnUpdate(World& /*world*/) {}
    /// After the components' AfterUpdate.
    virtual void OnAfterUpdate(World& /*world*/) {}
    /// Last in the frame, after destroyed objects are freed (commits, bookkeeping).
    virtual void OnFrameEnd(World& /*world*/) {}
};

/// The hooks of a system, as bits of these: the world calls a system only in the hooks its
/// class overrides.
enum SystemHook : unsigned {
    FrameStartHook,
    FixedStepHook,
    UpdateHook,
    AfterUpdateHook,
    FrameEndHook,
    SystemHookCount
};

/// The hooks S overrides (bits 1 << SystemHook). One S, or a class between, declares a
/// hook when the pointer to it is not WorldSystem's; one declared where it cannot be seen
/// from here is taken as overridden.
template <class S>
constexpr unsigned HooksOf() {
    using Hook = void (WorldSystem::*)(World&);
    unsigned hooks = 0;
    if constexpr (!requires { &S::OnFrameStart; }) hooks |= 1u << FrameStartHook;
    else if constexpr (!std::is_same_v<decltype(&S::OnFrameStart), Hook>) hooks |= 1u << FrameStartHook;
    if constexpr (!requires { &S::OnFixedStep; }) hooks |= 1u << FixedStepHook;
    else if constexpr (!std::is_same_v<decltype(&S::OnFixedStep), Hook>) hooks |= 1u << FixedStepHook;
    if constexpr (!requires { &S::OnUpdate; }) hooks |= 1u << UpdateHook;
    else if constexpr (!std::is_same_v<decltype(&S::OnUpdate), Hook>) hooks |= 1u << UpdateHook;
    if constexpr (!requires { &S::OnAfterUpdate; }) hooks |= 1u << AfterUpdateHook;
    else if constexpr (!std::is_same_v<decltype(&S::OnAfterUpdate), Hook>) hooks |= 1u << AfterUpdateHook;
    if constexpr (!requires { &S::OnFrameEnd; }) hooks |= 1u << FrameEndHook;
    else if constexpr (!std::is_same_v<decltype(&S::OnFrameEnd), Hook>) hooks |= 1u << FrameEndHook;
    return hooks;
}

}  // namespace engine
