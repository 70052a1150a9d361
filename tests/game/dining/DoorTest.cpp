/*
 * Checks that a door turns its hinge to 100 degrees when a player or a waiter enters its zone, and
 * back to 0 when one of them leaves. DoorScene builds the zone, hinge and leaf inside the player's
 * level and starts play; the tests then walk the player or place tagged bodies, let time run and
 * read the angle. The door keeps no count of who is inside: the latest entry or exit decides where
 * it turns.
 */
#include "game/dining/Door.h"

#include <gtest/gtest.h>

#include "../delivery/AssetTemplates.h"
#include "../delivery/Walking.h"
#include "../player/PlayerScene.h"
#include "engine/core/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"

namespace {

using player_test::Frame;

// With the zone set up below, the doorway covers x from -1 to 1 and z from 3 to 5.
const glm::vec3 DoorAt{0.0f, 0.0f, 4.0f};
// Five metres short of the zone's near side, so walking here is certain to leave it.
const glm::vec3 Outside{0.0f, 0.0f, -2.0f};

/// The player's level with a doorway: the door's zone, and its leaf turning on a hinge at
/// the side of the doorway. Play has started.
struct DoorScene : player_test::PlayerScene {
    DoorScene() : PlayerScene({.screens = false}) {
        engine::Node* node = world.CreateNode("Door");
        node->SetPosition(DoorAt);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        zone->SetSize({2.0f, 2.0f, 2.0f});
        zone->SetCenter({0.0f, 1.0f, 0.0f});
        hinge = world.CreateNode("Hinge", node);
        // The hinge sits 0.6 m to the side and the leaf 0.6 m back from it, so the closed leaf is
        // centred in the doorway and swings about its edge rather than its middle.
        hinge->SetLocalPosition({-0.6f, 0.0f, 0.0f});
        world.CreateNode("Leaf", hinge)->SetLocalPosition({0.6f, 1.0f, 0.0f});
        node->AddComponent<Door>()->DoorTrans = hinge;
        manager->OnGameStartEvent();
        world.Step(Frame);
    }

    /// A body tagged `tag` standing at `at`.
    engine::Node* Body(const std::string& tag, const glm::vec3& at) {
        engine::Node* other = world.CreateNode(tag);
        other->SetTag(tag);
        other->SetPosition(at);
        other->AddComponent<engine::CapsuleCollider>()->SetMovingBody(true);
        return other;
    }

    /// The leaf's turn about its up axis, degrees, in (-180, 180].
    float Angle() const {
        // Angles above 180 are wrapped, so 350 reads as -10. A leaf just below closed then
        // compares as close to 0 and not as nearly a full turn away.
        const float y = engine::RotationToEuler(hinge->LocalRotation()).y;
        return y > 180.0f ? y - 360.0f : y;
    }
    void Run(double seconds) { game.Run(seconds, Frame); }

    engine::Node* hinge = nullptr;
};

TEST(Door, OpensToAHundredDegreesInHalfASecondForThePlayerAndClosesWhenItLeaves) {
    DoorScene scene;
    walking::WalkTo(scene, DoorAt);
    // Counted from the player's arrival at the centre; the door began to open earlier, as the
    // player crossed the edge of the zone.
    const double opened = walking::RunUntil(scene, [&] { return scene.Angle() >= 100.0f - 1e-3f; }, 2.0);
    EXPECT_LE(opened, 0.5);
    scene.Run(1.0);
    EXPECT_NEAR(scene.Angle(), 100.0f, 1e-3f) << "not 90";
    // Opening must turn the hinge in place; a shifted hinge would carry the leaf out of its frame.
    EXPECT_NEAR(glm::length(scene.hinge->LocalPosition() - glm::vec3(-0.6f, 0.0f, 0.0f)), 0.0f, 1e-6f);

    walking::WalkTo(scene, Outside);
    scene.Run(0.6);
    EXPECT_NEAR(scene.Angle(), 0.0f, 1e-3f);
}

TEST(Door, AnyOneLeavingClosesItWhileAnotherIsStillInsideUntilTheNextEntry) {
    DoorScene scene;
    engine::Node* waiter = scene.Body("waiter", DoorAt);
    scene.Run(0.6);
    EXPECT_NEAR(scene.Angle(), 100.0f, 1e-3f) << "a waiter opens it too";
    walking::WalkTo(scene, DoorAt);
    scene.Run(0.6);
    // The waiter's exit closes the door although the player has not moved. The player causes no
    // new entry by standing there, so it stays closed until the waiter comes back.
    waiter->SetPosition(Outside + glm::vec3(3.0f, 0.0f, 0.0f));
    scene.Run(0.6);
    EXPECT_NEAR(scene.Angle(), 0.0f, 1e-3f) << "closed on the player, who is still inside";
    waiter->SetPosition(DoorAt);
    scene.Run(0.6);
    EXPECT_NEAR(scene.Angle(), 100.0f, 1e-3f);
}

TEST(Door, AnEntryWhileClosingTurnsItBackOpenFromWhereItIs) {
    DoorScene scene;
    walking::WalkTo(scene, DoorAt);
    scene.Run(0.6);
    // The walk is cut short once the angle drops below 99, so the 0.15 s that follow are counted
    // from the start of closing and catch the leaf halfway.
    walking::WalkTo(scene, Outside, [&] { return scene.Angle() < 99.0f; });
    scene.Run(0.15);
    const float closing = scene.Angle();
    // Both limits matter: near 0 or 100 the check below could not tell a turn from the current
    // angle from one that starts again at an end.
    ASSERT_GT(closing, 10.0f);
    ASSERT_LT(closing, 90.0f);
    scene.Body("waiter", DoorAt);
    scene.world.Step(Frame);
    scene.world.Step(Frame);
    EXPECT_GE(scene.Angle(), closing - 1.0f) << "from its current angle, back the short way";
    scene.Run(0.6);
    EXPECT_NEAR(scene.Angle(), 100.0f, 1e-3f);
}

TEST(Door, OtherBodiesDoNotMoveIt) {
    DoorScene scene;
    scene.Body("Customer", DoorAt);
    scene.Run(1.0);
    // Compared exactly: the hinge has never been turned, so not even a rounding error is accepted.
    EXPECT_EQ(scene.hinge->LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST(Door, TheDoorTemplateSwingsItsLeafClearOfTheDoorwayForThePlayer) {
    const asset_templates::Library library({"door"});
    player_test::PlayerScene scene({.screens = false});
    engine::Node* door = scene.world.Instantiate(*library.Find("Door"), DoorAt, glm::quat(1, 0, 0, 0));
    scene.manager->OnGameStartEvent();
    scene.world.Step(Frame);
    const engine::Node* hinge = door->GetComponent<Door>()->DoorTrans.Get();
    ASSERT_TRUE(hinge);
    // Stops 1 m before the door's centre, so the template's zone has to reach that far out.
    walking::WalkTo(scene, DoorAt + glm::vec3(0.0f, 0.0f, -1.0f));
    scene.game.Run(0.6, Frame);
    EXPECT_NEAR(engine::RotationToEuler(hinge->LocalRotation()).y, 100.0f, 1e-3f);
    walking::WalkTo(scene, Outside);
    scene.game.Run(0.6, Frame);
    EXPECT_EQ(hinge->LocalRotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
