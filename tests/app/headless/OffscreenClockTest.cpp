/*
 * Checks the clock that adds up how long the chef is out of the camera's view. The first test
 * builds a world by hand, steps it and takes control of the camera rig; the second plays a normal
 * autoplay and reads the same figure from its report.
 */
#include "app/headless/OffscreenClock.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless/HeadlessRun.h"
#include "app/play/AssetFolder.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/player/CameraFollower.h"
#include "tests/support/TempFolder.h"

namespace {

// Used both to step the world and to feed the clock, so that counted seconds equal frames divided
// by 60.
constexpr double Frame = 1.0 / 60.0;

TEST(OffscreenClock, CountsPlayWhileTheCameraLooksAwayFromTheChef) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    engine::PlatformSettings platformSettings;
    platformSettings.headless = true;
    engine::PlatformServices platform(platformSettings);
    const auto store = engine::PreferenceStore::OpenInMemory();
    engine::World world;
    world.SetScreenSize({1080.0f, 1920.0f});
    std::vector<engine::LoadError> errors;
    engine::GameData data = engine::GameData::Load(FindAssetFolder(""), registry, errors);
    ASSERT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    world.AddSystem<engine::PlatformSystem>(platform);
    world.AddSystem<engine::Physics>(world);
    world.AddSystem<engine::Navigation>(world);
    auto& loader = world.AddSystem<engine::SceneLoader>(std::move(data), registry);
    world.AddSystem<engine::PreferenceSystem>(*store);
    ASSERT_TRUE(loader.LoadScene(world, 1));
    // The first step comes before the rig and the game manager are looked up, and the ASSERT below
    // stops the test if either is absent.
    world.Step(Frame);
    CameraFollower* rig = CameraFollower::Instance.Get();
    ASSERT_TRUE(rig && GameManager::Instance);

    OffscreenClock clock;
    // The clock is fed after each step, so it judges the view as that frame left it.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(Frame);
            clock.AfterFrame(world, Frame);
        }
    };
    // The rig loses the chef and turns its back on it.
    const engine::Handle<engine::Node> chef = rig->Player;
    // Without a player to aim at, the rig stays turned away for the frames that follow; the handle
    // is kept to restore it later.
    rig->Player = {};
    rig->GetNode()->LookAt(rig->GetNode()->Position() - glm::vec3(0.0f, 0.0f, 1.0f));
    run(30);
    EXPECT_DOUBLE_EQ(clock.Seconds(), 0.0) << "nothing counts before play starts";
    GameManager::Instance->GameState = GAME_STATE::Start;
    run(60);
    // 60 frames of 1/60 s make one second; the tolerance covers rounding in the sum. The 30 frames
    // before Start must not be in it.
    EXPECT_NEAR(clock.Seconds(), 1.0, 1e-9);
    rig->Player = chef;
    run(60);
    EXPECT_NEAR(clock.Seconds(), 1.0, 1e-9) << "in view again from the first frame the rig aims at the chef";
}

TEST(OffscreenClock, TwoMinutesOfAutoplayKeepTheChefInViewAndTheReportSaysSo) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    testing_support::TempFolder profile;
    HeadlessSettings settings;
    settings.assetsFolder = FindAssetFolder("");
    settings.prefsPath = profile / "prefs.sqlite3";
    settings.level = 1;
    settings.autoplay = true;
    settings.seconds = 120.0;
    const HeadlessResult played = PlayHeadless(settings, registry);
    ASSERT_TRUE(played.ok) << played.failure;
    // Exactly zero: even one frame out of view would add 1/60 s.
    EXPECT_DOUBLE_EQ(played.report.playerOffscreenSeconds, 0.0);
    EXPECT_NE(played.report.ToJson(false).find("\"player_offscreen_seconds\": 0.0"), std::string::npos);
}

}  // namespace
