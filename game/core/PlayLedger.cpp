/*
 * Appends unlocks and upgrades to the run's totals in call order, each stamped with the world's
 * game time at that moment.
 */
#include "game/core/PlayLedger.h"

#include <utility>

#include "engine/scene/World.h"

void PlayLedger::Unlocked(std::string rewardType, std::string spot) {
    totals_.unlocks.push_back({std::move(rewardType), world_.GetTime().gameTime, std::move(spot)});
}

void PlayLedger::Upgraded(std::string name, int level) {
    totals_.upgrades.push_back({std::move(name), level, world_.GetTime().gameTime});
}

PlayLedger* Ledger(const engine::World& world) { return world.GetSystem<PlayLedger>(); }
