/*
 * Checks how GameManager puts play into its started state, keeps the level number in the
 * preference store, empties that store and rescans the walkable grid. Each test builds its own
 * GameWorld and adds the manager to a node, which is enough to make it the shared Instance.
 * Results are read through the manager and also straight from game.prefs, so a value held only in
 * memory would show. The last test creates the grid before the manager, because the manager looks
 * for it when it is created.
 */
#include "game/core/GameManager.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"

namespace {

using testing_support::GameWorld;

// The grid's two masks are built from these layers, so a node's layer alone decides whether its
// box is floor or obstacle. The two must differ, or the floor itself would block the way.
constexpr int WalkLayer = 3;
constexpr int ObstacleLayer = 4;

TEST(GameManager, StartingPlayWithNoSubscriberStillSetsStart) {
    GameWorld game;
    auto* manager = game.world.CreateNode("Game")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance.Get(), manager);
    EXPECT_EQ(manager->GameState, GAME_STATE::None);
    manager->OnGameStartEvent();
    EXPECT_EQ(manager->GameState, GAME_STATE::Start);
}

TEST(GameManager, SubscribersHearOfTheStartOnceTheStateIsSet) {
    GameWorld game;
    auto* manager = game.world.CreateNode("Game")->AddComponent<GameManager>();
    std::vector<GAME_STATE> heard;
    // Records the state seen during the call, not after it: were the event raised before the state
    // changed, the list would hold None. Comparing the whole list also catches a second
    // notification.
    manager->OnGameStart.Add([&] { heard.push_back(manager->GameState); });
    manager->OnGameStartEvent();
    EXPECT_EQ(heard, std::vector<GAME_STATE>{GAME_STATE::Start});
}

TEST(GameManager, LevelIsOneInAnEmptyStoreAndIsReadFromTheStoreEveryTime) {
    GameWorld game;
    auto* manager = game.world.CreateNode("Game")->AddComponent<GameManager>();
    EXPECT_EQ(manager->Level(), 1);
    manager->SetLevel(2);
    // The fallback 0 is neither the value set nor the default level 1, so a 2 here can only come
    // from the store.
    EXPECT_EQ(game.prefs->GetInt("Level", 0), 2);
    // Written past the manager on purpose: a level it had cached would still read 2 below.
    game.prefs->SetInt("Level", 3);
    EXPECT_EQ(manager->Level(), 3);
}

TEST(GameManager, AfterClearingTheStoreEveryValueReadsItsDefault) {
    GameWorld game;
    auto* manager = game.world.CreateNode("Game")->AddComponent<GameManager>();
    engine::Node* screens = game.world.CreateNode("Screens");
    auto* ui = screens->AddComponent<UIManager>();
    auto* dialog = game.world.CreateNode("PlayerDialog", screens)->AddComponent<PlayerDialog>();
    struct Entry { const char* key; int value; int fallback; };
    // Every value differs from its fallback, so a key that survives the clearing cannot pass for a
    // default. "Sound" and "Vibrate" are the two whose default is 1, so they are stored as 0.
    const Entry numbers[] = {{"TotalMoney", 5000, 0},     {"Sound", 0, 1},          {"Vibrate", 0, 1},
                             {"Lvl2Select", 1, 0},        {"PSpeedLevel1", 3, 0},   {"PCapacityLevel1", 2, 0},
                             {"PEatSpeed1", 4, 0},        {"WSpeedLevel1", 1, 0},   {"WCapacityLevel1", 1, 0},
                             {"WCountLevel1", 2, 0},      {"isFocusToCustomer", 1, 0}, {"(1.5, 0, -2)", 12, 0}};
    for (const Entry& entry : numbers) game.prefs->SetInt(entry.key, entry.value);
    game.prefs->SetString("(3, 0, 4)", "Enble");
    game.prefs->SetString("BANNER", "unit");

    // Stores a level other than the default 1, so the later reading of 1 proves that this key went
    // too. The keys ending in 1 must also go while level 2 is set.
    manager->SetLevel(2);
    manager->ClearPreferences();

    for (const Entry& entry : numbers) {
        EXPECT_FALSE(game.prefs->HasKey(entry.key)) << entry.key;
        EXPECT_EQ(game.prefs->GetInt(entry.key, entry.fallback), entry.fallback) << entry.key;
    }
    EXPECT_FALSE(game.prefs->HasKey("(3, 0, 4)"));
    EXPECT_EQ(game.prefs->GetString("BANNER", ""), "");
    EXPECT_EQ(manager->Level(), 1);
    EXPECT_EQ(ui->TotalMoney(), 0);
    EXPECT_EQ(dialog->SpeedLevel(), 0);
    EXPECT_EQ(dialog->CapacityLevel(), 0);
    EXPECT_EQ(dialog->EatSpeed(), 0);
    // The money and upgrade readings above are right with no frame in between, while Sound and
    // Vibrate are read after one frame.
    game.world.Step(1.0 / 60.0);
    EXPECT_TRUE(ui->Sound);
    EXPECT_TRUE(ui->Vibrate);
}

TEST(GameManager, ScanLandMakesAgentsRouteAroundItemsPlacedSinceTheLastScan) {
    GameWorld game;
    engine::World& world = game.world;
    world.AddSystem<engine::Physics>(world);
    world.AddSystem<engine::Navigation>(world);
    engine::Node* floor = world.CreateNode("Floor");
    floor->SetLayer(WalkLayer);
    // The box is 0.2 thick and centred at -0.1, so its top lies at y = 0, the height at which the
    // grid is queried and the walker moves.
    floor->SetPosition({0.0f, -0.1f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 0.2f, 20.0f});
    auto* grid = world.CreateNode("Grid")->AddComponent<engine::NavGrid>();
    grid->walkableMask = engine::LayerBit(WalkLayer);
    grid->obstacleMask = engine::LayerBit(ObstacleLayer);
    auto* manager = world.CreateNode("Game")->AddComponent<GameManager>();
    ASSERT_TRUE(manager->pathFinder) << "found at creation, before anything asks for a scan";
    manager->ScanLand();

    // A counter placed across the way, as a bought spot places its item.
    engine::Node* counter = world.CreateNode("Counter");
    counter->SetLayer(ObstacleLayer);
    counter->SetPosition({0.0f, 0.5f, 0.0f});
    // Covers x from -3 to 3 and z from -0.25 to 0.25. The floor reaches 10 each way, which leaves
    // 7 of open floor past either end.
    counter->AddComponent<engine::BoxCollider>()->SetSize({6.0f, 1.0f, 0.5f});
    EXPECT_TRUE(grid->IsWalkable(glm::vec3(0.0f))) << "not seen before the rescan";
    manager->ScanLand();
    EXPECT_FALSE(grid->IsWalkable(glm::vec3(0.0f)));

    engine::Node* walker = world.CreateNode("Waiter");
    // Start and goal both lie at x = 0 on opposite sides of the counter, so the straight line
    // between them runs through it.
    walker->SetPosition({0.0f, 0.0f, -5.0f});
    auto* agent = walker->AddComponent<engine::NavAgent>();
    agent->SetDestination({0.0f, 0.0f, 5.0f});
    bool crossed = false;
    // 360 frames are six seconds. Going round an end of the counter takes at least about 11.7
    // units (twice the root of 3² + 5²), so a walker much slower than 2 units a second would run
    // out of frames.
    for (int frame = 0; frame < 360 && !agent->ReachedEndOfPath(); ++frame) {
        world.Step(1.0 / 60.0);
        const glm::vec3 at = walker->Position();
        // Tests the walker's centre against the counter's own footprint and remembers a hit, since
        // the position at the end says nothing about the way taken.
        crossed = crossed || (std::abs(at.x) < 3.0f && std::abs(at.z) < 0.25f);
    }
    EXPECT_TRUE(agent->ReachedEndOfPath());
    EXPECT_NEAR(walker->Position().z, 5.0f, 0.11f);
    EXPECT_FALSE(crossed) << "walked through the counter";
}

}  // namespace
