#include "game/core/Upgrades.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/Services.h"

namespace {

// Each read and write builds the key anew from the current game level, in a buffer of its
// own: every customer that arrives reads one, and a string would be an allocation a read.
class LevelKey {
public:
    LevelKey(const engine::World& world, Upgrade upgrade) {
        const GameManager* game = GameManager::Instance.Get();
        const int level = game ? game->Level() : Prefs(world).GetInt("Level", 1);
        const std::string_view prefix = UpgradeKey(upgrade);
        // The longest prefix and any int fit.
        static_assert(sizeof text_ >= 16 + 12);
        std::memcpy(text_, prefix.data(), prefix.size());
        char* end = std::to_chars(text_ + prefix.size(), text_ + sizeof text_, level).ptr;
        size_ = static_cast<std::size_t>(end - text_);
    }
    std::string_view View() const { return {text_, size_}; }

private:
    char text_[32];
    std::size_t size_ = 0;
};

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

int Upgrades::Level(Upgrade upgrade) const { return Prefs(world_).GetInt(LevelKey(world_, upgrade).View(), 0); }

void Upgrades::SetLevel(Upgrade upgrade, int level) {
    Prefs(world_).SetInt(LevelKey(world_, upgrade).View(), level);
    if (PlayLedger* ledger = Ledger(world_)) ledger->Upgraded(UpgradeKey(upgrade), level);
}
