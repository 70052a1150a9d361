#include "game/core/Screens.h"

Screens* Screens::Current() { return dynamic_cast<Screens*>(current_.Get()); }

void Screens::SetCurrent(engine::Component& screens) { current_ = &screens; }

engine::Event* Screens::UpgradeUpdatesOf(UpgradeGroup group) {
    Screens* screens = Current();
    return screens ? screens->UpgradeUpdates(group) : nullptr;
}
