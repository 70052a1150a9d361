#include "game/core/Upgrades.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/Services.h"

namespace {

// Each read and write builds the key anew from the current game level.
std::string LevelKey(const engine::World& world, Upgrade upgrade) {
    const GameManager* game = GameManager::Instance.Get();
    const int level = game ? game->Level() : Prefs(world).GetInt("Level", 1);
    return UpgradeKey(upgrade) + std::to_string(level);
}

}  // namespace

const char* UpgradeKey(Upgrade upgrade) {
    switch (upgrade) {
        case Upgrade::PlayerSpeed: return "PSpeedLevel";
        case Upgrade::PlayerCapacity: return "PCapacityLevel";
        case Upgrade::EatSpeed: return "PEatSpeed";
        case Upgrade::WaiterSpeed: return "WSpeedLevel";
        case Upgrade::WaiterCapacity: return "WCapacityLevel";
        case Upgrade::WaiterCount: return "WCountLevel";
    }
    return "";
}

int Upgrades::Level(Upgrade upgrade) const { return Prefs(world_).GetInt(LevelKey(world_, upgrade), 0); }

void Upgrades::SetLevel(Upgrade upgrade, int level) {
    Prefs(world_).SetInt(LevelKey(world_, upgrade), level);
    if (PlayLedger* ledger = Ledger(world_)) ledger->Upgraded(UpgradeKey(upgrade), level);
}
