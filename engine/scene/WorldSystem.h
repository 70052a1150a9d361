#pragma once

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

}  // namespace engine
