/*
 * Drives the scene loader through a real world: a temporary folder of JSON files is loaded as game
 * data, the loader joins the world as a system, and each World::Step moves a pending load forward.
 * The tests read the outcome from the operation's progress and errors and from the names of the
 * world's root nodes. Keeper's instance and the log echo are shared by the whole process, so the
 * fixture sets them up and restores them around each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"

namespace {

using data_test::Keeper;
using data_test::TempFolder;
using data_test::TestRegistry;

// Three scenes: a home scene with a kept service node, and two levels.
struct Game {
    TempFolder folder;
    engine::World world;
    engine::SceneLoader* loader = nullptr;

    // Loading the game data reports no errors although broken.json instances an unknown template:
    // a scene's contents are checked when that scene is loaded, which the failure test relies on.
    Game() {
        engine::Log::SetEchoToStandardError(false);
        folder.Write("build_list.json",
                     R"({"type": "build-list", "scenes": ["scenes/home.json", "scenes/level1.json", "scenes/broken.json"],
                        "templates": "templates"})");
        folder.Write("templates/pizza.json", R"({"type": "template", "name": "Pizza", "root": {"name": "Pizza"}})");
        folder.Write("scenes/home.json", R"({"type": "scene", "name": "Home", "nodes": [
            {"name": "Services", "components": [{"type": "Keeper"}]}, {"name": "LevelSelection"}]})");
        folder.Write("scenes/level1.json", R"({"type": "scene", "name": "Level1", "nodes": [
            {"name": "Kitchen"}, {"instance": "Pizza"}]})");
        folder.Write("scenes/broken.json", R"({"type": "scene", "nodes": [{"name": "Half"}, {"instance": "Calzone"}]})");
        std::vector<engine::LoadError> errors;
        engine::GameData data = engine::GameData::Load(folder.Path(), TestRegistry(), errors);
        EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
        loader = &world.AddSystem<engine::SceneLoader>(std::move(data), TestRegistry());
        Keeper::Instance.Reset();
    }
    ~Game() {
        // The destructor's body runs before the members go, so the shared instance is let go while
        // the world still exists.
        Keeper::Instance.Reset();
        engine::Log::SetEchoToStandardError(true);
    }

    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (engine::Node* root : world.Roots()) names.push_back(root->Name());
        return names;
    }
};

TEST(SceneLoader, LoadsAcrossFramesReportingProgressAndKeepsSurvivingNodes) {
    Game game;
    ASSERT_TRUE(game.loader->LoadScene(game.world, 0));
    EXPECT_EQ(game.loader->ActiveSceneBuildIndex(), 0);
    EXPECT_EQ(game.loader->ActiveSceneName(), "Home");
    game.world.Step(0.02);

    auto operation = game.loader->LoadSceneAsync(1);
    // The first sample is taken before any step, so three frames give four values: 0.0, 0.3, 0.9
    // and 1.0.
    std::vector<float> progress{operation->Progress()};
    std::vector<std::vector<std::string>> roots;
    // The limit of 10 frames turns a load that never ends into a failed assertion below instead of
    // a hang.
    for (int frame = 0; frame < 10 && !operation->IsDone(); ++frame) {
        EXPECT_EQ(game.RootNames(), (std::vector<std::string>{"Services", "LevelSelection"})) << "the old scene stays until the end";
        game.world.Step(0.02);
        progress.push_back(operation->Progress());
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Failed());
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.3f, 0.9f, 1.0f}));
    EXPECT_EQ(game.loader->ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(game.RootNames(), (std::vector<std::string>{"Services", "Kitchen", "Pizza"}));
}

TEST(SceneLoader, ADuplicateSingletonFromALaterLoadRemovesItselfAtCreation) {
    Game game;
    ASSERT_TRUE(game.loader->LoadScene(game.world, 0));
    engine::Node* first = game.world.FindNode("Services");
    // Loading the home scene over itself creates a second Services node while the first survives.
    // Comparing node pointers afterwards shows that the older one stayed, which names alone could
    // not tell.
    auto operation = game.loader->LoadSceneAsync(0);
    while (!operation->IsDone()) game.world.Step(0.02);
    game.world.Step(0.02);
    EXPECT_EQ(game.world.FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(game.world.FindNode("Services"), first);
    EXPECT_EQ(game.RootNames(), (std::vector<std::string>{"Services", "LevelSelection"}));
}

TEST(SceneLoader, AFailedLoadKeepsTheCurrentSceneAndSaysWhy) {
    Game game;
    ASSERT_TRUE(game.loader->LoadScene(game.world, 1));
    const int nodes = game.world.NodeCount();
    std::vector<std::string> logged;
    const int listener = engine::Log::AddListener([&logged](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    auto operation = game.loader->LoadSceneAsync(2);
    while (!operation->IsDone()) game.world.Step(0.02);
    // The listener writes to a local vector, so it is removed before the first ASSERT, which could
    // leave the test early.
    engine::Log::RemoveListener(listener);
    EXPECT_TRUE(operation->Failed());
    ASSERT_EQ(operation->Errors().size(), 1u);
    // Node positions in the path count from 0: Half is node 0 and the Calzone instance node 1.
    EXPECT_EQ(operation->Errors()[0].jsonPath, "/nodes/1/instance");
    EXPECT_EQ(game.loader->ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(game.world.NodeCount(), nodes) << "nothing of the broken scene was built";
    EXPECT_EQ(game.world.FindNode("Half"), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("broken.json: /nodes/1/instance: unknown template \"Calzone\""), std::string::npos) << logged[0];

    // The build list has entries 0 to 2, so 3 is the first index past it; the operation is done
    // without a step.
    auto unknown = game.loader->LoadSceneAsync(3);
    EXPECT_TRUE(unknown->IsDone() && unknown->Failed()) << "an index past the build list fails at once";
    EXPECT_FALSE(game.loader->LoadScene(game.world, -1));
}

TEST(SceneLoader, LoadsRequestedTogetherRunInTurn) {
    Game game;
    auto home = game.loader->LoadSceneAsync(0);
    auto level = game.loader->LoadSceneAsync(1);
    int frames = 0;
    while (!level->IsDone()) {
        game.world.Step(0.02);
        ++frames;
    }
    EXPECT_TRUE(home->IsDone());
    // Each load takes three frames and the second waits for the first, so the two need 2 x 3 = 6.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(game.RootNames(), (std::vector<std::string>{"Services", "Kitchen", "Pizza"}));
}

}  // namespace
