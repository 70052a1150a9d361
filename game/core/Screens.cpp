/*
 * Records the current screens manager for lookups from the rest of the game.
 */
#include "game/core/Screens.h"

void Screens::SetCurrent(engine::Component& screens) {
    current_ = &screens;
    // A component that doesn't implement Screens gives null here, and Current() then returns null
    // too.
    currentScreens_ = dynamic_cast<Screens*>(&screens);
}

engine::Event* Screens::UpgradeUpdatesOf(UpgradeGroup group) {
    Screens* screens = Current();
    return screens ? screens->UpgradeUpdates(group) : nullptr;
}
