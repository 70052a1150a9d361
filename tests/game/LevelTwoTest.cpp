// Level 2's layout as loaded from its scene: every kind of spot on sale, two machines from
// the start, and no two zones that would make one step do two things.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameAssets.h"
#include "GameSystems.h"
#include "GameWorld.h"
#include "LevelZones.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiInput.h"
#include "game/GameComponents.h"
#include "game/core/PrefabHolder.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/SleeperTable.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/staff/OfficeManager.h"

namespace {

// Checks level 2's layout after loading its scene without a display. The three tests each build
// their own LevelTwoWorld, which loads the scene and runs one frame before anything is looked up.
// The first searches the world for components, the second asks the navigation grid for paths, and
// the third passes the gathered zones to shared helpers that do the comparing.
constexpr int LevelTwo = 2;

const std::string Assets = testing_support::GameAssets;

using testing_support::GameRegistry;

/// Level 2 loaded into a world with the systems the game runs it with, on a fresh store.
struct LevelTwoWorld {
    LevelTwoWorld() : platform(testing_support::GameWorld::HeadlessSettings()) {
        loader = &testing_support::AddGameSystems(world, platform, *store);
        EXPECT_TRUE(loader->LoadScene(world, LevelTwo));
        // One frame runs first, so the tests see the level after a step and not straight after
        // loading.
        world.Step(1.0 / 60.0);
    }

    // Declared before the world because members are destroyed in reverse order: the game systems
    // are handed a reference to this store, so it has to outlive them.
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    engine::PlatformServices platform;
    engine::World world;
    engine::SceneLoader* loader = nullptr;
};

TEST(LevelTwo, SellsEveryKindOfSpotWithTwoMachinesAndTwoTablesFromTheStart) {
    LevelTwoWorld level;
    EXPECT_EQ(level.world.FindObjectsOfType<PizzaMaker>().size(), 2u);
    EXPECT_EQ(level.world.FindObjectsOfType<TableController>().size(), 2u);
    // A set, so several spots selling the same kind count once. The loop below only asks that the
    // listed kinds are present; an extra kind does not fail the test.
    std::set<RewardType> kinds;
    for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>()) kinds.insert(spot->rewardType);
    for (const RewardType kind : {RewardType::Table1, RewardType::Table4, RewardType::TableSlip, RewardType::PizzaMaker,
                                  RewardType::Delivery, RewardType::WaiterOffice, RewardType::PlayerOffice}) {
        EXPECT_TRUE(kinds.count(kind)) << "no spot sells kind " << static_cast<int>(kind);
    }
}

TEST(LevelTwo, TheChefReachesEverySpotFromWhereTheLevelStarts) {
    LevelTwoWorld level;
    engine::Navigation* navigation = level.world.GetSystem<engine::Navigation>();
    const engine::Node* chef = level.world.FindNode("Player");
    ASSERT_TRUE(navigation && chef);
    engine::NavGrid* grid = navigation->GridAt(chef->Position());
    ASSERT_TRUE(grid);
    // The offices are closed rooms, so their paths lead through the doors.
    for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>()) {
        // Each path begins at the chef's starting place, not at the previous spot, so the order of
        // the spots does not matter.
        const engine::NavPath path = grid->FindPath(chef->Position(), spot->GetNode()->Position());
        EXPECT_EQ(path.status, engine::PathStatus::Complete) << spot->GetNode()->Name();
    }
}

TEST(LevelTwo, NoTwoZonesTouchAndTheMiddleOfTheFloorCrossesNone) {
    LevelTwoWorld level;
    engine::World& world = level.world;
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    ASSERT_TRUE(prefabs);

    std::size_t spotCount = 0;
    const auto zones = testing_support::CollectLevelZones(world, *prefabs, spotCount);
    // Pins the number of spots, so adding or removing one in the scene means changing this figure
    // as well.
    EXPECT_EQ(spotCount, 8u);
    // The box is the strip down the middle of the floor: 0.7 wide around x = 0 and 28 long in z.
    testing_support::ExpectZonesApart(zones, engine::Bounds{{-0.35f, 0.0f, -14.0f}, {0.35f, 2.0f, 14.0f}});
    testing_support::ExpectPileKeysApartFromSpotKeys(world);
}

}  // namespace
