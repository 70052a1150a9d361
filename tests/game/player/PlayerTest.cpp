/*
 * Drives a complete player through touches, game start, upgrades, unloading and scene files, and
 * checks how it walks, carries and lets go of what it shares with the screens. A touch sets the
 * state and the animator, a drag becomes a destination on the floor ahead, and the agent walks
 * there; nothing of this happens before OnGameStartEvent. Upgrade levels come from the stored
 * preferences when the player is set up, and later through the dialog's OnUpdateVars event. That
 * listener and the warning label belong to the player but live on screens that outlast it, so both
 * have to go when it goes.
 */
#include "game/player/Player.h"

#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "PlayerScene.h"
#include "engine/core/Log.h"
#include "engine/data/SceneAsset.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

using player_test::Centre;
using player_test::PlayerScene;

// Leaves out the height, for comparisons where only the place on the floor matters.
glm::vec2 Ground(const glm::vec3& point) { return {point.x, point.z}; }

TEST(Player, WalksTowardADragAndStopsOnRelease) {
    PlayerScene scene;
    scene.manager->OnGameStartEvent();
    scene.Touch();
    scene.DragTo(Centre + glm::vec2(0.0f, 200.0f));
    scene.Run(0.5);
    const glm::vec3 walked = scene.body->Position();
    EXPECT_GT(walked.z, 2.0f);
    EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
    EXPECT_EQ(scene.player->PlayerState, PLAYERSTATE::Run);
    // The animator's "state" integer mirrors PlayerState: 1 while running, 0 when idle.
    EXPECT_EQ(scene.animator->GetInteger("state"), 1);
    EXPECT_TRUE(scene.agent->canMove);

    scene.Lift();
    // Read straight after the release, so the run of a second below would reveal any drift from
    // the stopping place.
    const glm::vec3 stopped = scene.body->Position();
    EXPECT_EQ(scene.player->PlayerState, PLAYERSTATE::Idle);
    EXPECT_EQ(scene.animator->GetInteger("state"), 0);
    EXPECT_FALSE(scene.agent->canMove);
    EXPECT_EQ(Ground(scene.agent->Destination()), Ground(stopped)) << "the destination is pinned where it stopped";
    scene.Run(1.0);
    EXPECT_EQ(scene.body->Position(), stopped);
}

TEST(Player, ScreenRightIsWorldXAndScreenUpIsWorldZWhateverTheDragLength) {
    // The drag is in screen pixels, the heading a unit vector in the world.
    struct Case { glm::vec2 drag; glm::vec3 heading; };
    // Drags of 200 and of 3 pixels to the right expect the same heading and distance: only the
    // direction counts, and 3 pixels are already enough to be a drag.
    for (auto [drag, heading] : std::initializer_list<Case>{{{200, 0}, {1, 0, 0}},
                                                            {{3, 0}, {1, 0, 0}},
                                                            {{0, 200}, {0, 0, 1}},
                                                            {{-150, -150}, glm::normalize(glm::vec3(-1, 0, -1))}}) {
        PlayerScene scene({.screens = false});
        scene.manager->OnGameStartEvent();
        scene.Touch();
        scene.DragTo(Centre + drag);
        EXPECT_NEAR(glm::length(scene.agent->Destination() - scene.body->Position()), 5.0f, 0.2f)
            << "the target lies `speed` ahead however far the finger moved; drag " << drag.x << "," << drag.y;
        scene.Run(0.3);
        const glm::vec3 walked = scene.body->Position();
        // The player starts at the origin, so its normalized position is the direction it walked.
        EXPECT_NEAR(glm::distance(glm::normalize(walked), heading), 0.0f, 1e-3f) << drag.x << "," << drag.y;
        EXPECT_EQ(walked.y, 0.0f);
    }
}

TEST(Player, TheFrameOfTouchDownRunsOnTheSpot) {
    PlayerScene scene;
    scene.manager->OnGameStartEvent();
    scene.Touch();
    EXPECT_EQ(scene.player->PlayerState, PLAYERSTATE::Run);
    EXPECT_TRUE(scene.agent->canMove);
    EXPECT_EQ(scene.agent->Destination(), glm::vec3(0.0f)) << "no drag yet: the target is the character's own place";
    EXPECT_FLOAT_EQ(scene.animator->Speed(), 0.6f);
    // Holding without a drag gives no direction; the player stays in place while its state is Run.
    scene.Run(0.5);
    EXPECT_EQ(scene.body->Position(), glm::vec3(0.0f));
}

TEST(Player, ADragTowardNoFloorKeepsWalkingToTheLastAcceptedTarget) {
    // The floor ends at x = 10: dragging right from x = 6 aims 5 m ahead, past its edge.
    PlayerScene scene({.playerAt = {6.0f, 0.0f, 0.0f}});
    scene.manager->OnGameStartEvent();
    scene.Touch();
    scene.DragTo(Centre + glm::vec2(0.0f, 100.0f));
    const glm::vec3 accepted = scene.agent->Destination();
    // From x = 6 the first drag aims 5 m ahead along z, over the floor, so this target is accepted
    // at about (6, 0, 5).
    EXPECT_NEAR(accepted.z, 5.0f, 0.2f);
    // To the right the target would be x = 6 + 5 = 11, beyond the floor's edge at 10; it is
    // refused and the earlier destination stays.
    scene.DragTo(Centre + glm::vec2(100.0f, 0.0f));
    EXPECT_EQ(scene.agent->Destination(), accepted);
    scene.Run(1.5);
    EXPECT_EQ(scene.agent->Destination(), accepted);
    EXPECT_TRUE(scene.agent->ReachedEndOfPath());
    EXPECT_NEAR(glm::distance(Ground(scene.body->Position()), Ground(accepted)), 0.0f, 0.11f);
    // The state follows the finger and not the movement: having arrived, the player still runs on
    // the spot.
    EXPECT_EQ(scene.player->PlayerState, PLAYERSTATE::Run);
}

TEST(Player, FloorCountsFromHalfAMetreAboveTheTargetToNineAndAHalfBelowOnWalkableLayersOnly) {
    // The height of the ledge's upper face, its layer, and whether a target above it is taken.
    struct Case { float top; int layer; bool accepted; };
    // The heights lie 0.05 on either side of the limits: 0.45 and 0.55 around +0.5, -9.45 and
    // -9.55 around -9.5. The last case has a good height but an obstacle layer.
    for (auto [top, layer, accepted] : std::initializer_list<Case>{{0.45f, player_test::WalkLayer, true},
                                                                   {0.55f, player_test::WalkLayer, false},
                                                                   {-9.45f, player_test::WalkLayer, true},
                                                                   {-9.55f, player_test::WalkLayer, false},
                                                                   {0.0f, player_test::ObstacleLayer, false}}) {
        PlayerScene scene({.screens = false, .playerAt = {6.0f, 0.0f, 0.0f}});
        // A thin ledge under the target x = 11, beyond the floor's edge.
        engine::Node* ledge = scene.world.CreateNode("Ledge");
        ledge->SetLayer(layer);
        // The box is 0.02 thick, so its centre goes 0.01 below the wanted height to put the upper
        // face exactly at top.
        ledge->SetPosition({11.0f, top - 0.01f, 0.0f});
        ledge->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.02f, 1.0f});
        scene.manager->OnGameStartEvent();
        scene.Touch();
        scene.DragTo(Centre + glm::vec2(100.0f, 0.0f));
        // A refused target leaves the destination that the touch itself set, the player's own x of
        // 6; an accepted one lies 5 m further, at 11.
        EXPECT_NEAR(scene.agent->Destination().x, accepted ? 11.0f : 6.0f, 1e-4f) << top << " layer " << layer;
    }
}

TEST(Player, TouchesDoNothingBeforePlayStarts) {
    PlayerScene scene;
    scene.Touch();
    scene.DragTo(Centre + glm::vec2(0.0f, 200.0f));
    scene.Run(0.5);
    EXPECT_EQ(scene.player->PlayerState, PLAYERSTATE::Idle);
    EXPECT_EQ(scene.animator->GetInteger("state"), 0);
    EXPECT_FALSE(scene.agent->HasDestination());
    EXPECT_EQ(scene.body->Position(), glm::vec3(0.0f));
    // Touches before the start are not even stored, which decides the first delta once play
    // begins.
    EXPECT_EQ(scene.player->preInputMove, glm::vec3(0.0f));

    // A finger still down when play starts is measured from the last stored touch: none.
    scene.manager->OnGameStartEvent();
    scene.world.Step(player_test::Frame);
    // With preInputMove still zero the difference is the finger's whole screen position, not the
    // 200 pixels it was dragged.
    EXPECT_EQ(scene.player->deltaMove, glm::vec3(Centre + glm::vec2(0.0f, 200.0f), 0.0f));
    EXPECT_EQ(scene.player->PlayerState, PLAYERSTATE::Run);
}

TEST(Player, UpgradeLevelsStoredForTheLevelSetCapacityAndSpeeds) {
    // The expected values follow straight lines: the limit is 10 + 5 per capacity level (level 5
    // gives 35), the agent's speed 7 + 1 and the animation speed 0.6 + 0.1 per speed level (level
    // 3 gives 10 and 0.9).
    struct Case { int speedLevel; int capacityLevel; int limit; float agentSpeed; float animationSpeed; };
    for (auto [speedLevel, capacityLevel, limit, agentSpeed, animationSpeed] :
         std::initializer_list<Case>{{0, 0, 10, 7.0f, 0.6f}, {3, 2, 20, 10.0f, 0.9f}, {1, 5, 35, 8.0f, 0.7f}}) {
        PlayerScene scene({.stored = {{"PSpeedLevel1", speedLevel}, {"PCapacityLevel1", capacityLevel}}});
        EXPECT_EQ(scene.player->MaxPizzaLimit, limit) << capacityLevel;
        EXPECT_FLOAT_EQ(scene.agent->maxSpeed, agentSpeed) << speedLevel;
        EXPECT_FLOAT_EQ(scene.player->AnimationSpeed, animationSpeed) << speedLevel;

        scene.manager->OnGameStartEvent();
        scene.Touch();
        scene.DragTo(Centre + glm::vec2(0.0f, 200.0f));
        EXPECT_FLOAT_EQ(scene.animator->Speed(), animationSpeed) << speedLevel;
        scene.Run(0.4);
        // After 0.4 s the agent has reached full speed, so the length of its velocity equals the
        // upgraded maximum.
        EXPECT_NEAR(glm::length(scene.agent->Velocity()), agentSpeed, 1e-3f) << speedLevel;
    }
}

TEST(Player, EveryUpgradeStepOfTheDialogIsFollowedAtOnce) {
    PlayerScene scene;
    scene.Offer(10);
    // Three speed steps lead from 7 to 10 and from 0.6 to 0.9; two capacity steps lead from 10 to
    // 20.
    for (int step = 0; step < 3; ++step) scene.dialog->OnClickSpeedBTN();
    for (int step = 0; step < 2; ++step) scene.dialog->OnClickCapacityBTN();
    EXPECT_EQ(scene.game.prefs->GetInt("PCapacityLevel1", 0), 2);
    EXPECT_EQ(scene.player->MaxPizzaLimit, 20);
    EXPECT_FLOAT_EQ(scene.agent->maxSpeed, 10.0f);
    EXPECT_FLOAT_EQ(scene.player->AnimationSpeed, 0.9f);
    EXPECT_FLOAT_EQ(scene.animator->Speed(), 1.0f) << "the animator hears of it at the next change of state";
    // The stack already holds ten, so this second ten fits only if the raised limit is in force.
    scene.Offer(10);
    EXPECT_EQ(scene.player->HolderPizza(), 20);

    // A lowered capacity keeps what is carried and only refuses more.
    scene.dialog->SetCapacityLevel(0);
    scene.dialog->SetPanel();
    EXPECT_EQ(scene.player->MaxPizzaLimit, 10);
    EXPECT_EQ(scene.player->HolderPizza(), 20);
    // Twenty items against a limit of ten must count as full too; a fullness test for equality
    // would let this one in.
    scene.Offer(1);
    EXPECT_EQ(scene.player->HolderPizza(), 20);
}

TEST(Player, TheDialogAndLabelsOutliveALevelWithoutReachingItsPlayer) {
    PlayerScene scene;
    ASSERT_TRUE(scene.player->MaxText);
    EXPECT_EQ(scene.labels->ChildCount(), 1);
    // The single listener is the player's; the dialog itself is kept across the load.
    EXPECT_EQ(scene.dialog->OnUpdateVars.ListenerCount(), 1);

    scene.world.UnloadScene();
    // The step lets the unloading finish before the label and the listener are counted.
    scene.world.Step(player_test::Frame);
    ASSERT_TRUE(UIManager::Instance) << "the screens survive the load";
    EXPECT_EQ(scene.labels->ChildCount(), 0) << "the level's label went with its player";
    EXPECT_FALSE(scene.dialog->OnUpdateVars.HasListeners());
    scene.dialog->OnClickCapacityBTN();  // calls no one

    scene.BuildLevel();
    scene.world.Step(player_test::Frame);
    EXPECT_EQ(scene.labels->ChildCount(), 1);
    EXPECT_EQ(scene.dialog->OnUpdateVars.ListenerCount(), 1);
    // The click made while no player existed was stored all the same: one level gives 10 + 5 = 15.
    EXPECT_EQ(scene.player->MaxPizzaLimit, 15) << "the next level's player reads the stored level";
    scene.dialog->OnClickCapacityBTN();
    EXPECT_EQ(scene.player->MaxPizzaLimit, 20);
}

TEST(Player, ItsWarningLabelIsDestroyedWithIt) {
    PlayerScene scene;
    // A handle and not a raw pointer, because it turns false when its node is destroyed and can
    // still be asked then.
    const engine::Handle<engine::Node> label = scene.player->MaxText;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Parent(), scene.labels);
    EXPECT_FALSE(label->ActiveSelf()) << "hidden until the stack overflows";
    scene.world.Destroy(scene.body);
    scene.world.Step(player_test::Frame);
    EXPECT_FALSE(label);
    EXPECT_EQ(scene.labels->ChildCount(), 0);
    // Has no expectation of its own: the refresh just has to run through without reaching the
    // destroyed player.
    scene.dialog->SetPanel();
}

TEST(Player, WalksAndCarriesWithoutScreensSoundOrAds) {
    PlayerScene scene({.screens = false});
    EXPECT_FALSE(scene.player->MaxText);
    EXPECT_EQ(scene.player->MaxPizzaLimit, 10);
    scene.manager->OnGameStartEvent();
    scene.Touch();
    scene.DragTo(Centre + glm::vec2(0.0f, 200.0f));
    scene.Run(0.3);
    EXPECT_GT(scene.body->Position().z, 0.5f);
    scene.Offer(11);
    EXPECT_EQ(scene.player->HolderPizza(), 10);
    // The warning flag works without a label to show it.
    EXPECT_TRUE(scene.player->MaxWarning);
    // Frames with the warning up and no label: the code that follows the head must cope with an
    // empty MaxText.
    scene.Run(0.5);
}

TEST(Player, SceneFilesSetItsFieldsAndItsFloorLayersByNumber) {
    engine::ComponentRegistry registry;
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterNavComponents(registry);
    engine::RegisterRenderComponents(registry);
    registry.Register<Player>("Player");
    std::vector<std::string> errors;
    // A layer that is skipped is reported through the log while the scene still loads, so the
    // texts have to be collected here.
    const int listener = engine::Log::AddListener([&errors](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    auto result = engine::SceneAsset::Parse(R"({"type": "scene", "nodes": [
      {"name": "Player", "tag": "Player", "components": [{"type": "NavAgent"}, {"type": "Animator"},
        {"type": "Player", "fields": {"speed": 6, "_walkLayerMask": [3, 5, 40], "MaxTransform": "Player/Head",
                                      "_pizzaHolder": "Player/Stack", "_animator": "Player"}}],
       "children": [{"name": "Head"}, {"name": "Stack"}]}]})",
                                            "level.json", registry, nullptr);
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    engine::World world;
    const Player* player = result.scene->Instantiate(world)[0]->GetComponent<Player>();
    // The listener refers to the local vector, so it goes once loading is over and before the
    // vector does.
    engine::Log::RemoveListener(listener);
    ASSERT_TRUE(player);
    // The file calls this field "speed", but it fills lookAheadDistance, not the agent's walking
    // speed.
    EXPECT_FLOAT_EQ(player->lookAheadDistance, 6.0f);
    // Layer 40 is dropped on its own; the valid entries beside it still count.
    EXPECT_EQ(player->_walkLayerMask, engine::LayerBit(3) | engine::LayerBit(5));
    EXPECT_EQ(errors, (std::vector<std::string>{"Player: _walkLayerMask lists layer 40, which is not a layer (0..31); skipped"}));
    EXPECT_EQ(player->MaxTransform->Name(), "Head");
    EXPECT_EQ(player->_pizzaHolder->Name(), "Stack");
    // The file names a node, and the field receives the Animator component found on it.
    EXPECT_EQ(player->_animator.Get(), player->GetComponent<engine::Animator>());
}

}  // namespace
