// A profile that the released game wrote, loaded by today's code. The store file is what
// the release left after fifteen minutes of autoplay on level 1 (`pizzeria --headless
// --level 1 --autoplay --seconds 900 --profile FILE`): money, five unlocked spots, two
// upgrade steps and three money piles. Renaming C++ names must never rename what players'
// stores already hold ("TotalMoney", "PCapacityLevel1", "Enble", position keys).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameAssets.h"
#include "GameSystems.h"
#include "GameWorld.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiInput.h"
#include "game/core/Upgrades.h"
#include "game/core/Wallet.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/SleeperTable.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/staff/OfficeManager.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string ReleasedStore = std::string(PIZZERIA_SOURCE_DIR) + "/tests/game/data/released-level1.sqlite3";

// What the release reported at the end of that run.
constexpr int ReleasedTotal = 2310;
const std::vector<std::string> UnlockedSpots{"(-3.70, 0.00, -2.50)", "(-5.50, 0.00, 5.50)", "(2.00, 0.00, 6.80)",
                                             "(2.20, 0.00, 0.80)", "(5.30, 0.00, 5.50)"};
struct Pile {
    const char* key;
    int notes;
    /// Where the pile stands now, when the level has moved it since.
    const char* movedTo = nullptr;
};
// The starting table has moved since (out of the waiters' ways); its pile keeps its notes.
const std::vector<Pile> Piles{
    {"(-0.95, 0.00, -2.10)", 7}, {"(-0.95, 0.00, 1.90)", 3, "(-2.75, 0.00, 1.90)"}, {"(5.40, 0.00, 1.25)", 8}};

/// Level 1 loaded straight from its scene on `store`, with the systems the game runs with.
struct LevelOne {
    explicit LevelOne(engine::PreferenceStore& store) : platform(testing_support::GameWorld::HeadlessSettings()) {
        auto& loader = testing_support::AddGameSystems(world, platform, store);
        EXPECT_TRUE(loader.LoadScene(world, 1));
        for (int frame = 0; frame < 3; ++frame) world.Step(1.0 / 60.0);
    }

    /// The items a spot can give: tables, sleeper tables, machines, the counter, offices.
    std::size_t Items() const {
        return world.FindObjectsOfType<TableController>().size() + world.FindObjectsOfType<SleeperTable>().size() +
               world.FindObjectsOfType<PizzaMaker>().size() + world.FindObjectsOfType<DeliveryHandler>().size() +
               world.FindObjectsOfType<OfficeManager>().size();
    }

    engine::PlatformServices platform;
    engine::World world;
};

TEST(ReleasedProfile, LevelOneStartsWithTheMoneyUnlocksUpgradesAndPilesTheReleaseStored) {
    testing_support::TempFolder folder;
    const std::string copy = folder / "prefs.sqlite3";
    std::filesystem::copy_file(ReleasedStore, copy);  // the game writes its store: never the fixture
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenFile(copy);
    ASSERT_TRUE(store);
    std::unique_ptr<engine::PreferenceStore> fresh = engine::PreferenceStore::OpenInMemory();
    const LevelOne firstStart(*fresh);
    const LevelOne level(*store);

    EXPECT_EQ(Wallet(level.world).Total(), ReleasedTotal);

    for (const std::string& key : UnlockedSpots) {
        EXPECT_EQ(store->GetString(key, ""), "Enble") << key;
        for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>())
            EXPECT_NE(spot->PositionKey(), key) << "an unlocked spot still waits to be bought";
    }
    EXPECT_EQ(level.world.FindObjectsOfType<SpaceController>().size() + UnlockedSpots.size(),
              firstStart.world.FindObjectsOfType<SpaceController>().size());
    EXPECT_EQ(level.Items(), firstStart.Items() + UnlockedSpots.size()) << "each unlock puts its item in place";

    const Upgrades upgrades(level.world);
    EXPECT_EQ(upgrades.Level(Upgrade::PlayerCapacity), 1);
    EXPECT_EQ(upgrades.Level(Upgrade::WaiterCount), 1);
    for (Upgrade other : {Upgrade::PlayerSpeed, Upgrade::EatSpeed, Upgrade::WaiterSpeed, Upgrade::WaiterCapacity})
        EXPECT_EQ(upgrades.Level(other), 0) << UpgradeKey(other);
    const Player* player = level.world.FindObjectOfType<Player>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->MaxPizzaLimit, 15) << "capacity level 1 carries five more than a fresh start";

    for (const Pile& pile : Piles) {
        const std::string key = pile.movedTo ? pile.movedTo : pile.key;
        const MoneyController* found = nullptr;
        for (const MoneyController* candidate : level.world.FindObjectsOfType<MoneyController>())
            if (candidate->PositionKey() == key) found = candidate;
        ASSERT_TRUE(found) << key;
        ASSERT_TRUE(found->PrefabParent) << key;
        EXPECT_EQ(found->PrefabParent->ChildCount(), pile.notes) << key;
        EXPECT_EQ(store->GetInt(key, -1), pile.notes) << key;
        if (pile.movedTo) {
            EXPECT_FALSE(store->HasKey(pile.key)) << "the old place's count moved with the pile";
        }
    }
}

}  // namespace
