/*
 * Checks how CameraFollower moves and aims a camera rig after the player, and how its timed
 * overview widens the field of view and brings it back. RigScene builds a player and a rig by hand
 * and runs one frame, so that the follower has recorded its starting offset and field of view
 * before a test moves anything. The tests then step the world frame by frame and compare positions
 * and angles at exact moments. The last one builds the same set-up from scene JSON and starts the
 * overview through a button.
 */
#include "game/player/CameraFollower.h"

#include <initializer_list>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "engine/data/LoadError.h"
#include "engine/data/SceneAsset.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace {

constexpr double Frame = 1.0 / 60.0;
const glm::vec3 RigStart{0.0f, 10.0f, -8.0f};

/// The player's node at the origin and the camera rig above and behind it, the camera on
/// the rig's own node at a field of view of 50 degrees.
struct RigScene {
    // The speed and the player are set before the first frame, because in that frame the follower
    // takes its offset from where the two nodes stand.
    explicit RigScene(float followSpeed = 5.0f) {
        player = world.CreateNode("Player");
        rig = world.CreateNode("CameraRig");
        rig->SetPosition(RigStart);
        rig->SetTag(engine::Camera::MainCameraTag);
        camera = rig->AddComponent<engine::Camera>();
        camera->SetFieldOfView(50.0f);
        follower = rig->AddComponent<CameraFollower>();
        follower->followSpeed = followSpeed;
        follower->Player = player;
        world.Step(Frame);
    }

    void Step() { world.Step(Frame); }
    /// Runs frames until `seconds` after `since`, moving the player by `walk` each frame.
    void RunUntil(double since, double seconds, const glm::vec3& walk = glm::vec3(0.0f)) {
        // The end is measured from a fixed start, so successive calls with the same start do not
        // add up their rounding; a call whose end has already passed runs no frame. The small
        // tolerance prevents an extra frame when summed frame times fall just short.
        while (world.GetTime().gameTime < since + seconds - 1e-9) {
            player->SetPosition(player->Position() + walk);
            world.Step(Frame);
        }
    }
    /// How far the rig's forward axis is from pointing at the player: 0 when it does.
    float AimError() const {
        // The distance between two unit vectors, so it ranges from 0 to 2. The player and the rig
        // must not be at the same point, where there is no direction to normalise.
        return glm::distance(rig->Forward(), glm::normalize(player->Position() - rig->Position()));
    }

    // Declared before world, which is a reference into it: members are initialised in the order of
    // declaration.
    testing_support::GameWorld game;
    engine::World& world = game.world;
    engine::Node* player = nullptr;
    engine::Node* rig = nullptr;
    engine::Camera* camera = nullptr;
    CameraFollower* follower = nullptr;
};

TEST(CameraFollower, KeepsItsStartingPlacementAndFieldOfView) {
    RigScene scene;
    EXPECT_EQ(CameraFollower::Instance.Get(), scene.follower);
    // The offset runs from the rig to the player: the origin minus (0, 10, -8) gives (0, -10, 8).
    EXPECT_EQ(scene.follower->Offset, -RigStart);
    EXPECT_TRUE(scene.follower->isFollow);
    EXPECT_EQ(scene.follower->camera.Get(), scene.camera);
    EXPECT_EQ(scene.follower->CurrentCamSize, 50.0f);
    EXPECT_EQ(scene.rig->Position(), RigStart);
    EXPECT_LT(scene.AimError(), 1e-5f);
}

TEST(CameraFollower, WithAHalfBlendTheRigCoversHalfTheStepThenAQuarter) {
    // The blend is 30 / 60 = 0.5 a frame. With d = (2, 0, -1) the rig goes from (0, 10, -8) to (1,
    // 10, -8.5), then covers half of what is left and reaches (1.5, 10, -8.75).
    RigScene scene(30.0f);  // 30 per second over a 1/60 s frame
    const glm::vec3 d{2.0f, 0.0f, -1.0f};
    scene.player->SetPosition(d);
    scene.Step();
    EXPECT_LT(glm::distance(scene.rig->Position(), RigStart + d * 0.5f), 1e-4f);
    EXPECT_LT(scene.AimError(), 1e-5f);
    scene.Step();
    EXPECT_LT(glm::distance(scene.rig->Position(), RigStart + d * 0.75f), 1e-4f);
    EXPECT_LT(scene.AimError(), 1e-5f);
}

TEST(CameraFollower, AFullBlendSnapsAndNoSpeedStandsStillButKeepsAiming) {
    struct Case { float followSpeed; float covered; };
    // A speed of 60 gives a blend of exactly 1. A speed of 500 would give over 8 and throw the rig
    // far past its target, so the expected 1 shows that the blend is capped. At 0 the rig stays
    // put, yet it still turns to the player.
    for (auto [followSpeed, covered] : std::initializer_list<Case>{{60.0f, 1.0f}, {500.0f, 1.0f}, {0.0f, 0.0f}}) {
        RigScene scene(followSpeed);
        const glm::vec3 d{3.0f, 0.0f, 2.0f};
        scene.player->SetPosition(d);
        scene.Step();
        EXPECT_LT(glm::distance(scene.rig->Position(), RigStart + d * covered), 1e-4f) << followSpeed;
        EXPECT_LT(scene.AimError(), 1e-5f) << followSpeed;
    }
}

TEST(CameraFollower, TheOverviewWidensHoldsAndReturnsWhileTheRigWaitsWhereItStopped) {
    RigScene scene;
    const glm::vec3 walk{0.05f, 0.0f, 0.0f};
    // The overview's timetable counts from here: the view widens from 3.0 to 3.9 s, holds at 90
    // degrees until 8.0 s and narrows until 8.9 s.
    const double start = scene.world.GetTime().gameTime;
    scene.follower->ChangePlayer();

    // One frame before the widening starts, the view is untouched and the rig still follows; the
    // next frame changes both.
    scene.RunUntil(start, 3.0 - Frame, walk);
    EXPECT_EQ(scene.camera->FieldOfView(), 50.0f);
    EXPECT_TRUE(scene.follower->isFollow);
    scene.RunUntil(start, 3.0, walk);
    EXPECT_GT(scene.camera->FieldOfView(), 50.0f);
    EXPECT_FALSE(scene.follower->isFollow);
    const glm::vec3 stopped = scene.rig->Position();
    // Halfway through the 0.9 s of widening the angle must lie strictly between its two ends, so
    // the view does not jump.
    scene.RunUntil(start, 3.45, walk);
    EXPECT_GT(scene.camera->FieldOfView(), 50.0f);
    EXPECT_LT(scene.camera->FieldOfView(), 90.0f);
    scene.RunUntil(start, 3.9, walk);
    EXPECT_EQ(scene.camera->FieldOfView(), 90.0f);

    // Something else changes the view meanwhile; the way back still ends at the start.
    scene.RunUntil(start, 6.0, walk);
    EXPECT_EQ(scene.camera->FieldOfView(), 90.0f);
    // Shows that the hold writes nothing, as 70 survives until 8 s, that the narrowing starts from
    // the current angle, and that it ends at the recorded 50.
    scene.camera->SetFieldOfView(70.0f);
    scene.RunUntil(start, 8.0 - Frame, walk);
    EXPECT_EQ(scene.camera->FieldOfView(), 70.0f);
    scene.RunUntil(start, 8.0 + Frame, walk);
    EXPECT_LT(scene.camera->FieldOfView(), 70.0f);
    scene.RunUntil(start, 8.9 - 2 * Frame, walk);
    EXPECT_FALSE(scene.follower->isFollow);
    EXPECT_EQ(scene.rig->Position(), stopped) << "the rig has not moved since the view began to widen";

    // The final angle, the return to following and the rig's first move all have to be there by
    // this frame.
    scene.RunUntil(start, 8.9, walk);
    EXPECT_EQ(scene.camera->FieldOfView(), 50.0f);
    EXPECT_TRUE(scene.follower->isFollow);
    EXPECT_NE(scene.rig->Position(), stopped);
    // It glides back to its placement behind the character.
    const glm::vec3 followPoint = scene.player->Position() + RigStart;
    const float behind = glm::distance(scene.rig->Position(), followPoint);
    // No walk is passed, so the player stands still and followPoint stays valid. At speed 5 a
    // frame closes a twelfth of the gap; the 66 frames of this 1.1 s leave about 0.3 percent of
    // it, well under the 1 percent allowed.
    scene.RunUntil(start, 10.0);
    EXPECT_LT(glm::distance(scene.rig->Position(), followPoint), behind * 0.01f);
    EXPECT_LT(scene.AimError(), 1e-5f);
}

TEST(CameraFollower, DuringTheOverviewTheHeldRigKeepsTheCharacterInSightWhereverItWalks) {
    RigScene scene;
    // A portrait screen, whose narrow width makes keeping the character in view hardest sideways.
    scene.world.SetScreenSize({1080.0f, 1920.0f});
    const double start = scene.world.GetTime().gameTime;
    scene.follower->ChangePlayer();
    scene.RunUntil(start, 3.0);
    ASSERT_FALSE(scene.follower->isFollow);
    const glm::vec3 held = scene.rig->Position();
    // Towards the camera, under it and past it (the rig stands 8 m behind, 10 m up), then
    // off to the side, while the view is wide and while it narrows again.
    const glm::vec3 walk{0.01f, 0.0f, -0.1f};
    int framesOutOfSight = 0;
    // Stops two frames before the overview ends, because after that the rig may move again. The
    // walk lasts about 350 frames at 0.1 m each, which takes the character to around z = -35, far
    // behind the rig at z = -8.
    while (scene.world.GetTime().gameTime < start + 8.9 - 2 * Frame) {
        scene.RunUntil(scene.world.GetTime().gameTime, Frame, walk);
        const glm::vec3 seen = scene.camera->WorldToScreenPoint(scene.player->Position());
        // The depth has to be positive as well, since a point behind the camera can also project
        // to coordinates within the screen.
        const bool inSight = seen.z > 0 && seen.x >= 0 && seen.x <= 1080 && seen.y >= 0 && seen.y <= 1920;
        // Counts the frames instead of asserting in each, so a failure gives one number and not
        // hundreds of messages.
        framesOutOfSight += inSight ? 0 : 1;
    }
    EXPECT_LT(scene.player->Position().z, RigStart.z - 5.0f) << "the character went past the rig";
    EXPECT_EQ(framesOutOfSight, 0);
    EXPECT_EQ(scene.rig->Position(), held) << "the rig held its place";
    EXPECT_FALSE(scene.follower->isFollow);
}

TEST(CameraFollower, SceneFilesSetItsSpeedAndItsPlayerAndWireItsOverview) {
    engine::ComponentRegistry registry;
    // The parser finds component types by name in this registry, so the game's own types have to
    // be in it before Parse runs.
    RegisterGameComponents(registry);
    const auto result = engine::SceneAsset::Parse(R"({"type": "scene", "nodes": [
      {"name": "Chef"},
      {"name": "CameraRig", "position": [0, 10, -8],
       "components": [{"type": "CameraFollower", "fields": {"followSpeed": 3.5, "Player": "Chef"}}],
       "children": [{"name": "Main Camera", "tag": "MainCamera",
                     "components": [{"type": "Camera", "fields": {"fieldOfView": 45}}]}]},
      {"name": "Button", "components": [{"type": "UiRect"}, {"type": "Button",
         "fields": {"onClick": [{"node": "CameraRig", "component": "CameraFollower", "call": "ChangePlayer"}]}}]}]})",
                                                  "level.json", registry, nullptr);
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    testing_support::GameWorld game;
    const std::vector<engine::Node*> roots = result.scene->Instantiate(game.world);
    // The roots come in the order of the file: 0 is the Chef, 1 the CameraRig and 2 the Button.
    auto* follower = roots[1]->GetComponent<CameraFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_FLOAT_EQ(follower->followSpeed, 3.5f);
    EXPECT_EQ(follower->Player.Get(), roots[0]);
    // The follower reads the camera's angle in its first active frame, so CurrentCamSize is
    // checked only after a step.
    game.world.Step(Frame);
    EXPECT_EQ(follower->CurrentCamSize, 45.0f) << "the camera of a child node is the scene's main camera";

    ASSERT_TRUE(roots[2]->GetComponent<engine::Button>()->Press());
    // Ends just after the widening is complete at 3.9 s, within the hold, so the angle is exactly
    // 90.
    game.Run(3.95);
    EXPECT_FALSE(follower->isFollow);
    EXPECT_EQ(follower->camera->FieldOfView(), 90.0f);
}

}  // namespace
