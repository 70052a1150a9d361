#pragma once

namespace engine {
class World;
}

/// One upgrade the dialogs sell: each has a stored level per game level.
enum class Upgrade { PlayerSpeed, PlayerCapacity, EatSpeed, WaiterSpeed, WaiterCapacity, WaiterCount };

/// The stored key of `upgrade` without its game level: "PSpeedLevel", "PCapacityLevel",
/// "PEatSpeed", "WSpeedLevel", "WCapacityLevel", "WCountLevel".
const char* UpgradeKey(Upgrade upgrade);

/// The upgrade levels of a world, stored under their key followed by the current game
/// level ("PSpeedLevel1"), 0 when missing. The characters read them; the upgrade dialogs
/// change them.
class Upgrades {
public:
    explicit Upgrades(const engine::World& world) : world_(world) {}

    int Level(Upgrade upgrade) const;
    /// Stores the level and notes the step in the run's ledger.
    void SetLevel(Upgrade upgrade, int level);

private:
    const engine::World& world_;
};
