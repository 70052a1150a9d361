/*
 * Runs the sample asset folder through the engine twice: first as a plain validity check, then as
 * a real scene in a world. The second test loads the game data, parses the scene with the
 * templates from that data, builds it, and steps the world before it looks at nodes. It then plays
 * a press and a release on the start button and expects the screen to be hidden. Both tests share
 * one registry, and load errors stop the second test before anything is built.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/CheckScene.h"
#include "engine/data/SceneAsset.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"

namespace {

// The engine's own sample data, which names engine components only; the game's assets
// (which name the game's components) are checked by the game's tests.
const std::string Assets = std::string(PIZZERIA_SOURCE_DIR) + "/tests/engine/data/assets";

// The lambda fills the registry once, on the first call, and later calls return the same object. A
// component type that the sample data names must be among these three groups, or the files report
// unknown components.
const engine::ComponentRegistry& EngineRegistry() {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        engine::RegisterPhysicsComponents(made);
        engine::RegisterRenderComponents(made);
        engine::RegisterUiComponents(made);
        return made;
    }();
    return registry;
}

TEST(Assets, TheBuildListItsScenesAndTheSampleAreValid) {
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles({Assets + "/build_list.json", Assets + "/scenes/sample.json"}, EngineRegistry(), out), 0)
        << out.str();
}

TEST(Assets, TheSampleSceneLoadsAndItsStartButtonHidesItsScreen) {
    std::vector<engine::LoadError> errors;
    const engine::GameData data = engine::GameData::Load(Assets, EngineRegistry(), errors);
    ASSERT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    EXPECT_EQ(data.buildList.scenes.size(), 1u);
    auto sample = engine::SceneAsset::Load(Assets + "/scenes/sample.json", EngineRegistry(), data.templates);
    ASSERT_TRUE(sample.scene) << engine::JoinErrors(sample.errors);

    engine::World world;
    world.SetScreenSize({720, 1280});
    world.AddSystem<engine::UiInput>();
    sample.scene->Instantiate(world);
    world.Step(0.02);

    engine::Camera* camera = engine::Camera::Main(world);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetNode()->Name(), "Main Camera");
    const glm::vec3 onScreen = camera->WorldToScreenPoint(world.FindNode("Table 1")->Position());
    EXPECT_TRUE(onScreen.x > 0 && onScreen.x < 720 && onScreen.y > 0 && onScreen.y < 1280 && onScreen.z > 0);

    auto topping = [&world](const char* table) {
        return world.FindNode(table)->FindChild("Topping")->GetComponent<engine::Renderable>()->Colour();
    };
    EXPECT_NE(topping("Table 1"), topping("Table 2")) << "the second table overrides its pizza's topping";
    EXPECT_EQ(world.FindNode("Customer 2")->GetComponent<engine::Animator>()->Speed(), 1.5f);

    engine::Node* play = world.FindNode("Play");
    auto* start = world.FindNode("Start Screen")->GetComponent<engine::ScreenGroup>();
    // Read the centre before the press, so that press and release hit the same point.
    const glm::vec2 centre = play->GetComponent<engine::UiRect>()->ScreenRect().Center();
    world.GetPointer().Press(centre);
    // The step between press and release gives UiInput a frame in which the pointer is down.
    world.Step(0.02);
    world.GetPointer().Release(centre);
    world.Step(0.02);
    EXPECT_FALSE(start->blocksInput) << "the hidden settings screen in front let the press through";
    EXPECT_EQ(start->Alpha(), 0.0f);
}

}  // namespace
