#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

/// Which upgrade dialog: the owner's (walking speed, capacity, eating speed) or the
/// waiters' (speed, capacity, count).
enum class UpgradeGroup { Player, Waiters };

/// What the level's objects need of the screens, which sit above every other subsystem:
/// the screens manager implements it and registers itself, so that characters, piles and
/// services reach the screens without including them.
class Screens {
public:
    /// The screens manager that registered last and still lives; nullptr without one
    /// (before the home scene is built, in bare test levels).
    static Screens* Current() { return current_.Get() ? currentScreens_ : nullptr; }
    /// Makes `screens`, a component implementing this interface, the current one.
    static void SetCurrent(engine::Component& screens);
    /// UpgradeUpdates of the current screens; nullptr without them.
    static engine::Event* UpgradeUpdatesOf(UpgradeGroup group);

    /// Shows `total` on every money label.
    virtual void ShowMoney(int total) = 0;
    /// The screen-space parent of the carried stacks' warning labels, or nullptr.
    virtual engine::Node* WarningLabelParent() const = 0;
    /// Raised at every refresh of that upgrade dialog, after which its levels may differ;
    /// nullptr without the dialog. Listeners of level objects are added with their owner,
    /// since the screens outlive the level.
    virtual engine::Event* UpgradeUpdates(UpgradeGroup group) = 0;
    /// The player's sound and vibration switches.
    virtual bool SoundOn() const = 0;
    virtual bool VibrationOn() const = 0;

protected:
    ~Screens() = default;

private:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<engine::Component> current_;
    // current_ as this interface, cast once when it registers: sounds, piles and stacks
    // ask for the screens every frame.
    inline static thread_local Screens* currentScreens_ = nullptr;
};
