// Level 2's layout as loaded from its scene: every kind of spot on sale, two machines from
// the start, and no two zones that would make one step do two things.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameWorld.h"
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

constexpr int LevelTwo = 2;

const std::string Assets = std::string(PIZZERIA_SOURCE_DIR) + "/assets";

const engine::ComponentRegistry& GameRegistry() {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        RegisterGameComponents(made);
        return made;
    }();
    return registry;
}

/// Level 2 loaded into a world with the systems the game runs it with, on a fresh store.
struct LevelTwoWorld {
    LevelTwoWorld() : platform(testing_support::GameWorld::HeadlessSettings()) {
        std::vector<engine::LoadError> errors;
        engine::GameData data = engine::GameData::Load(Assets, GameRegistry(), errors);
        EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
        world.AddSystem<engine::PlatformSystem>(platform);
        world.AddSystem<engine::Physics>(world);
        world.AddSystem<engine::Navigation>(world);
        world.AddSystem<engine::UiInput>();
        loader = &world.AddSystem<engine::SceneLoader>(std::move(data), GameRegistry());
        world.AddSystem<engine::PreferenceSystem>(*store);
        EXPECT_TRUE(loader->LoadScene(world, LevelTwo));
        world.Step(1.0 / 60.0);
    }

    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    engine::PlatformServices platform;
    engine::World world;
    engine::SceneLoader* loader = nullptr;
};

TEST(LevelTwo, SellsEveryKindOfSpotWithTwoMachinesAndTwoTablesFromTheStart) {
    LevelTwoWorld level;
    EXPECT_EQ(level.world.FindObjectsOfType<PizzaMaker>().size(), 2u);
    EXPECT_EQ(level.world.FindObjectsOfType<TableController>().size(), 2u);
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
        const engine::NavPath path = grid->FindPath(chef->Position(), spot->GetNode()->Position());
        EXPECT_EQ(path.status, engine::PathStatus::Complete) << spot->GetNode()->Name();
    }
}

TEST(LevelTwo, NoTwoZonesTouchAndTheMiddleOfTheFloorCrossesNone) {
    LevelTwoWorld level;
    engine::World& world = level.world;
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    ASSERT_TRUE(prefabs);

    // Every zone that does something when the chef stands in it: those placed from the start,
    // the spots, and those of the items the spots give, placed where the spots are.
    struct Zone {
        std::string owner;
        engine::Bounds box;
    };
    std::vector<Zone> zones;
    auto collect = [&](const engine::Node& root, const std::string& owner) {
        for (const engine::BoxCollider* zone : root.GetComponentsInChildren<engine::BoxCollider>()) {
            const engine::Node& node = *zone->GetNode();
            const bool acts = node.GetComponent<PizzaMaker>() || node.GetComponent<TableController>() ||
                              node.GetComponent<MoneyController>() || node.GetComponent<SpaceController>() ||
                              node.GetComponent<DeliveryHandler>() || node.GetComponent<OfficeManager>();
            if (zone->isTrigger && acts) zones.push_back({owner + "/" + node.Name(), zone->WorldBounds()});
        }
    };
    std::vector<std::pair<const SpaceController*, std::string>> spots;
    for (const engine::Node* root : world.Roots()) {
        if (const auto* spot = root->GetComponent<SpaceController>()) spots.emplace_back(spot, root->Name());
        collect(*root, root->Name());
    }
    ASSERT_EQ(spots.size(), 8u);
    for (const auto& [spot, name] : spots) {
        const engine::TemplateRef& item = prefabs->ItemTemplate(static_cast<int>(spot->rewardType));
        ASSERT_TRUE(item) << name;
        const engine::Node* made = world.Instantiate(*item, spot->GetNode()->Position(), spot->GetNode()->Rotation());
        collect(*made, name + " item");
        // A sleeping table's free wake-up spot appears at its SpaceTransform.
        if (const auto* sleeper = made->GetComponent<SleeperTable>()) {
            const engine::Node* at = sleeper->SpaceTransform.Get();
            ASSERT_TRUE(at && prefabs->Space) << name;
            collect(*world.Instantiate(*prefabs->Space, at->Position(), at->Rotation()), name + " item/free spot");
        }
    }

    const engine::Bounds middle{{-0.35f, 0.0f, -14.0f}, {0.35f, 2.0f, 14.0f}};
    for (std::size_t i = 0; i < zones.size(); ++i) {
        EXPECT_FALSE(zones[i].box.Intersects(middle)) << zones[i].owner;
        for (std::size_t j = i + 1; j < zones.size(); ++j) {
            // A spot and the item it gives never stand at once.
            const std::string& a = zones[i].owner;
            const std::string& b = zones[j].owner;
            const bool spotAndItsItem = b.rfind(a.substr(0, a.find('/')) + " item/", 0) == 0;
            if (!spotAndItsItem) {
                EXPECT_FALSE(zones[i].box.Intersects(zones[j].box)) << a << " and " << b;
            }
        }
    }
}

}  // namespace
