/*
 * Plays the real asset files from the home scene through loading, walking, hints, buying and going
 * home, and checks that scenes, screens and services fit together. Game loads the build list, adds
 * the systems and opens scene 0; the tests then act mostly through taps and drags on the pointer,
 * with a frame stepped between events so that input is seen. A typical path is Tap on a level
 * button, WaitForLevel, and TapAt the centre to start play. UIManager and the service managers
 * survive loads and are reached through their Instance, while the player and the rest of a level
 * come and go with it.
 */
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../GameAssets.h"
#include "../GameWorld.h"
#include "engine/data/CheckScene.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/economy/MoneySpawner.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/services/RemoteData.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/ui/FirstPlayHint.h"
#include "game/ui/MoreApps.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/RewardMeter.h"
#include "game/ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

const std::string Assets = testing_support::GameAssets;
constexpr double Frame = 1.0 / 60.0;

using testing_support::GameRegistry;

/// The game as the application runs it, from the home scene, driven through the screen.
struct Game {
    // world refers into game, so game has to be declared, and thereby constructed, first.
    testing_support::GameWorld game;
    engine::World& world = game.world;
    engine::SceneLoader* loader = nullptr;

    Game() {
        world.AddSystem<engine::Physics>(world);
        world.AddSystem<engine::Navigation>(world);
        world.AddSystem<engine::UiInput>();
        std::vector<engine::LoadError> errors;
        engine::GameData data = engine::GameData::Load(Assets, GameRegistry(), errors);
        EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
        loader = &world.AddSystem<engine::SceneLoader>(std::move(data), GameRegistry());
        // Scenes are chosen by their index in the build list: 0 is the home scene, 1 and 2 are the
        // levels.
        EXPECT_TRUE(loader->LoadScene(world, 0));
        // One frame runs before a test looks at the screens or taps them.
        world.Step(Frame);
    }

    // Looks the manager up at each call, so a test needs no pointer of its own across scene loads.
    UIManager& Ui() const {
        UIManager* ui = UIManager::Instance.Get();
        EXPECT_TRUE(ui);
        return *ui;
    }

    /// A finger down on the middle of the button's rectangle and up again in the next
    /// frame; false when something else there would take the tap.
    bool Tap(const engine::Button* button) {
        if (!button) return false;
        const glm::vec2 centre = button->GetComponent<engine::UiRect>()->ScreenRect().Center();
        // The hit test has to return this very button. Something lying over its centre makes Tap
        // fail instead of quietly pressing the wrong thing.
        if (engine::UiInput::ButtonAt(world, centre) != button) return false;
        TapAt(centre);
        return true;
    }

    void TapAt(const glm::vec2& pixel) {
        world.GetPointer().Press(pixel);
        // Press and release need a frame each; without this step the finger would be down and up
        // again before any system saw it.
        world.Step(Frame);
        world.GetPointer().Release(pixel);
        world.Step(Frame);
    }

    /// Frames until the level at `buildIndex` is in and its start screen is offered.
    bool WaitForLevel(int buildIndex) {
        // At most 120 frames, two seconds of game time, so a level that never arrives fails the
        // test instead of hanging it.
        for (int frame = 0; frame < 120; ++frame) {
            const engine::ScreenGroup* start = Ui().StartScreen.Get();
            // The scene index alone is not enough: the level can be in while its start screen does
            // not take taps yet.
            if (loader->ActiveSceneBuildIndex() == buildIndex && start && start->Interactable()) return true;
            world.Step(Frame);
        }
        return false;
    }

    /// The screen groups that are shown, by their node names.
    std::vector<std::string> ShownGroups() const {
        std::vector<std::string> shown;
        for (const engine::ScreenGroup* group : world.FindObjectsOfType<engine::ScreenGroup>()) {
            // A group counts as shown if it takes input, blocks input or is visible at all. A list
            // with a single name therefore also proves that the other groups found are fully
            // closed.
            if (group->Interactable() || group->blocksInput || group->Alpha() > 0.0f) shown.push_back(group->GetNode()->Name());
        }
        return shown;
    }

    template <class T>
    std::size_t Count() const {
        return world.FindObjectsOfType<T>(true).size();
    }

    glm::vec2 ScreenCentre() const { return world.ScreenSize() * 0.5f; }
};

TEST(Scenes, EveryAssetFilePassesTheSceneCheck) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Assets)) {
        // The remote configuration's bundled defaults and the screens' picture data
        // (assets/ui, checked by the renderer's tests) are not scene files.
        if (entry.path().extension() == ".json" && entry.path().filename() != "remote_config.json" &&
            entry.path().parent_path().filename() != "ui") {
            files.push_back(entry.path().string());
        }
    }
    // A directory walk has no fixed order; sorting keeps the check's output the same on every
    // machine.
    std::sort(files.begin(), files.end());
    // Guards against a wrong or empty folder, where checking no files at all would pass.
    ASSERT_GE(files.size(), 7u) << "the build list, three scenes and the templates";
    std::ostringstream out;
    EXPECT_EQ(engine::CheckSceneFiles(files, GameRegistry(), out), 0) << out.str();
}

TEST(Scenes, TheBuildListHasTheHomeSceneAndBothLevelsAndTheTemplatesTheLevelsUse) {
    std::vector<engine::LoadError> errors;
    const engine::GameData data = engine::GameData::Load(Assets, GameRegistry(), errors);
    ASSERT_EQ(data.buildList.scenes.size(), 3u);
    // The order matters as much as the count, since LoadScene and WaitForLevel go by these
    // indices.
    EXPECT_EQ(fs::path(data.buildList.scenes[0]).filename(), "home.json");
    const auto pizza = data.templates->Find("Pizza");
    ASSERT_TRUE(pizza);
    // The template is found as "Pizza", but its root carries the tag in lower case.
    EXPECT_EQ(pizza->Root().tag, "pizza");
    for (const char* name : {"Money", "MaxText", "MoneyNoteImage"}) EXPECT_TRUE(data.templates->Find(name)) << name;
}

TEST(Scenes, TheHomeSceneOpensOnTheLevelSelectionWithEveryScreenWired) {
    Game game;
    UIManager& ui = game.Ui();
    EXPECT_EQ(game.ShownGroups(), std::vector<std::string>{"LevelSelectionScreen"});
    EXPECT_TRUE(ui.Lvl1Select->CanBePressed());
    EXPECT_FALSE(ui.Lvl2Select->Interactable()) << "level 2 is locked and the total is 0";
    // Child 1 of the button is the locked look and child 0 the unlocked one; exactly one of them
    // is active.
    EXPECT_TRUE(ui.Lvl2Select->GetNode()->Child(1)->ActiveSelf()) << "the locked look";
    EXPECT_FALSE(ui.Lvl2Select->GetNode()->Child(0)->ActiveSelf());
    EXPECT_EQ(ui.LoadingIMG->fillMethod, engine::FillMethod::Horizontal);
    ASSERT_FALSE(ui.MoneyTxts.empty());
    for (const auto& label : ui.MoneyTxts) EXPECT_EQ(label->text, "0");

    // Pairs each reference with its field name, so a failure names the field that the scene file
    // leaves unset.
    const struct {
        const char* field;
        bool set;
    } references[] = {
        {"LoadingScreen", bool(ui.LoadingScreen)},     {"LevelScreenCloseBTN", bool(ui.LevelScreenCloseBTN)},
        {"SettingBTN", bool(ui.SettingBTN)},           {"StartScreen", bool(ui.StartScreen)},
        {"LevelSelectBTN", bool(ui.LevelSelectBTN)},   {"GamePlayScreen", bool(ui.GamePlayScreen)},
        {"playerDialog", bool(ui.playerDialog)},       {"MaxTextParent", bool(ui.MaxTextParent)},
        {"HomeBTN", bool(ui.HomeBTN)},                 {"SettingGamePlayBTN", bool(ui.SettingGamePlayBTN)},
        {"MeterScreenBTN", bool(ui.MeterScreenBTN)},   {"moneySpwner", bool(ui.moneySpawner)},
        {"NextLevelScreen", bool(ui.NextLevelScreen)}, {"NextLevel", bool(ui.NextLevel)},
        {"NextWith10K", bool(ui.NextWith10K)},         {"CloseNextScreen", bool(ui.CloseNextScreen)},
        {"SettingScreen", bool(ui.SettingScreen)},     {"SettingCloseBTN", bool(ui.SettingCloseBTN)},
        {"MusicBTN", bool(ui.MusicBTN)},               {"VibBTN", bool(ui.VibBTN)},
        {"MeterScreen", bool(ui.MeterScreen)},         {"RewardXBTN", bool(ui.RewardXBTN)},
        {"BackToMeterBTN", bool(ui.BackToMeterBTN)},   {"rewardMiter", bool(ui.rewardMeter)}};
    for (const auto& [field, set] : references) EXPECT_TRUE(set) << field;
    EXPECT_TRUE(ui.moneySpawner->targetPoint && ui.moneySpawner->MoneyPrefab);
    EXPECT_TRUE(ui.rewardMeter->Sui);
    EXPECT_EQ(ui.MusicBTN->TargetImage()->picture, ui.ToggleON);
    // Both components must point to the same button, or a press would do only half of the work.
    EXPECT_EQ(ui.rewardMeter->RewardBTN.Get(), ui.RewardXBTN.Get()) << "one press samples the needle and claims";

    const PlayerDialog& dialog = *ui.playerDialog;
    for (const auto* button : {dialog.Speed.Get(), dialog.Capacity.Get(), dialog.Price.Get()}) {
        ASSERT_TRUE(button);
        // The price label is found by its position among the children, so reordering them in the
        // scene file would break the dialog.
        EXPECT_TRUE(button->GetNode()->Child(0)->GetComponent<engine::Text>()) << "the price label is child 0";
    }
    EXPECT_TRUE(dialog.FSpeed && dialog.FCapacity && dialog.FPrice && dialog.closeBTN);
    EXPECT_TRUE(dialog.SpeedProgress && dialog.CapacityProgress && dialog.PriceProgress);
    EXPECT_TRUE(AudioManager::Instance && AdManager::Instance && RemoteData::Instance);
    const MoreApps* more = game.world.FindObjectOfType<MoreApps>();
    ASSERT_TRUE(more);
    // rfind with position 0 can match only at the beginning, which makes this a test for the
    // prefix.
    EXPECT_EQ(more->AppURL.rfind("https://", 0), 0u);
}

TEST(Scenes, EveryScreenNodeStretchedOverItsFrameFillsItWhateverTheFramesPivot) {
    // The dialogs' price labels over their buttons and bars over their tracks, among others.
    Game game;
    int stretched = 0;
    for (const engine::UiRect* rect : game.world.FindObjectsOfType<engine::UiRect>(true)) {
        const engine::Node* parent = rect->GetNode()->Parent();
        const engine::UiRect* frame = parent ? parent->GetComponent<engine::UiRect>() : nullptr;
        // Picks the rectangles anchored from corner to corner with no size of their own; with any
        // pivot these must match their frame exactly.
        if (!frame || rect->AnchorMin() != glm::vec2(0.0f) || rect->AnchorMax() != glm::vec2(1.0f) ||
            rect->SizeDelta() != glm::vec2(0.0f)) {
            continue;
        }
        ++stretched;
        const engine::Rect inner = rect->ScreenRect();
        const engine::Rect outer = frame->ScreenRect();
        // The distances of both corners are added, so together they may be off by less than a
        // hundredth of a pixel.
        EXPECT_LT(glm::distance(inner.min, outer.min) + glm::distance(inner.max, outer.max), 1e-2f)
            << parent->Name() << "/" << rect->GetNode()->Name();
    }
    // Without this, a filter that matched nothing would let the loop pass unnoticed.
    EXPECT_GT(stretched, 20);
}

TEST(Scenes, ChoosingLevelOneLoadsItBehindTheLoadingScreenAndTapToPlayStartsIt) {
    Game game;
    ASSERT_TRUE(game.Tap(game.Ui().Lvl1Select.Get()));
    // Right after the tap the loading screen has replaced the level selection, though the level is
    // not in yet.
    EXPECT_EQ(game.ShownGroups(), std::vector<std::string>{"LoadingScreen"});
    ASSERT_TRUE(game.WaitForLevel(1));
    EXPECT_GT(game.Ui().LoadingIMG->FillAmount(), 0.0f) << "the bar followed the load";
    EXPECT_EQ(game.ShownGroups(), std::vector<std::string>{"StartScreen"});
    EXPECT_EQ(game.Count<UIManager>(), 1u);
    EXPECT_EQ(game.Count<Player>(), 1u);
    ASSERT_TRUE(GameManager::Instance && PrefabHolder::Instance);
    // Loading a level does not start play; the state stays None until the player taps.
    EXPECT_EQ(GameManager::Instance->GameState, GAME_STATE::None);

    // Tap to play covers the whole start screen.
    game.TapAt(game.ScreenCentre());
    EXPECT_EQ(GameManager::Instance->GameState, GAME_STATE::Start);
    EXPECT_EQ(game.ShownGroups(), std::vector<std::string>{"GamePlayScreen"});
}

TEST(Scenes, TheChefOfLevelOneWalksOverItsFloorInViewOfTheCamera) {
    Game game;
    ASSERT_TRUE(game.Tap(game.Ui().Lvl1Select.Get()));
    ASSERT_TRUE(game.WaitForLevel(1));
    game.TapAt(game.ScreenCentre());
    const Player* chef = game.world.FindObjectOfType<Player>();
    ASSERT_TRUE(chef);
    EXPECT_TRUE(chef->GetNode()->CompareTag("Player"));
    EXPECT_TRUE(chef->MaxText && chef->MaxText->Parent() == game.Ui().MaxTextParent.Get()) << "its warning label";

    const engine::Camera* camera = engine::Camera::Main(game.world);
    ASSERT_TRUE(camera);
    auto onScreen = [&] {
        const glm::vec3 at = camera->WorldToScreenPoint(chef->GetNode()->Position());
        // A point behind the camera can still project to pixels inside the screen, so z > 0 has to
        // be asked as well.
        return at.z > 0 && at.x > 0 && at.x < game.world.ScreenSize().x && at.y > 0 && at.y < game.world.ScreenSize().y;
    };
    EXPECT_TRUE(onScreen());

    // A drag up the screen walks the chef forward (+Z) until the finger lifts.
    const glm::vec3 start = chef->GetNode()->Position();
    game.world.GetPointer().Press(game.ScreenCentre());
    // The frame between press and move stores where the touch began; the move after it then counts
    // as a drag of 300 pixels upwards.
    game.world.Step(Frame);
    game.world.GetPointer().Move(game.ScreenCentre() + glm::vec2(0, 300));
    game.game.Run(1.0);
    game.world.GetPointer().Release(game.ScreenCentre() + glm::vec2(0, 300));
    game.game.Run(0.5);
    const glm::vec3 end = chef->GetNode()->Position();
    // Up the screen is +Z in the level too, and the chef must not stray sideways meanwhile.
    EXPECT_GT(end.z - start.z, 3.0f);
    EXPECT_NEAR(end.x, start.x, 0.1f);
    EXPECT_TRUE(onScreen()) << "the camera follows the chef";

    // Held toward the back wall, the chef stops short of it on the floor.
    game.world.GetPointer().Press(game.ScreenCentre());
    game.world.Step(Frame);
    game.world.GetPointer().Move(game.ScreenCentre() + glm::vec2(0, 300));
    // Four seconds are enough to reach the back wall. The bounds then enclose the stop: below 9
    // the chef has not gone through, above 7 it really got there.
    game.game.Run(4.0);
    EXPECT_LT(chef->GetNode()->Position().z, 9.0f);
    EXPECT_GT(chef->GetNode()->Position().z, 7.0f);
}

TEST(Scenes, ANewPlayerIsShownToDragThenToTheMachineThenToASpotAndOnlyOnce) {
    Game game;
    ASSERT_TRUE(game.Tap(game.Ui().Lvl1Select.Get()));
    ASSERT_TRUE(game.WaitForLevel(1));
    // The hint walks through Drag, Machine, Spot and Done. It changes step when a frame finds the
    // condition met, which is why a Step follows each action below.
    FirstPlayHint* hint = game.world.FindObjectOfType<FirstPlayHint>();
    ASSERT_TRUE(hint && hint->hand && hint->arrow);
    EXPECT_FALSE(hint->hand->ActiveSelf()) << "nothing before play starts";
    game.TapAt(game.ScreenCentre());
    game.world.Step(Frame);
    EXPECT_EQ(hint->CurrentStep(), FirstPlayHint::Step::Drag);
    EXPECT_TRUE(hint->hand->ActiveSelf());
    EXPECT_FALSE(hint->arrow->ActiveSelf());

    // The first drag: the hand goes, the arrow floats over the first pizza machine.
    game.world.GetPointer().Press(game.ScreenCentre());
    game.world.Step(Frame);
    game.world.GetPointer().Move(game.ScreenCentre() + glm::vec2(0, 200));
    game.world.Step(Frame);
    game.world.GetPointer().Release(game.ScreenCentre() + glm::vec2(0, 200));
    game.world.Step(Frame);
    EXPECT_FALSE(hint->hand->ActiveSelf());
    EXPECT_EQ(hint->CurrentStep(), FirstPlayHint::Step::Machine);
    ASSERT_TRUE(hint->arrow->ActiveSelf());
    const glm::vec3 machine = game.world.FindObjectOfType<PizzaMaker>()->GetNode()->Position();
    // The arrow shares x and z with the machine and hangs more than two metres up.
    EXPECT_NEAR(hint->arrow->Position().x, machine.x, 1e-4f);
    EXPECT_NEAR(hint->arrow->Position().z, machine.z, 1e-4f);
    EXPECT_GT(hint->arrow->Position().y, 2.0f);

    // Carrying something: next, the cheapest spot the money affords (none at 0).
    Player* chef = game.world.FindObjectOfType<Player>();
    // A bare node under the holder is enough to count as carrying, which saves the walk to the
    // machine.
    game.world.CreateNode("pizza", chef->_pizzaHolder.Get());
    game.world.Step(Frame);
    EXPECT_EQ(hint->CurrentStep(), FirstPlayHint::Step::Spot);
    EXPECT_FALSE(hint->arrow->ActiveSelf()) << "no spot is affordable with no money";
    // Enough for at least one spot of the level; the arrow comes back with the next frame.
    game.Ui().SetTotalMoney(250);
    game.world.Step(Frame);
    ASSERT_TRUE(hint->arrow->ActiveSelf());
    // Works out the expected spot independently of the hint: paid type, cost from 1 to 250, lowest
    // cost first. On a tie the strict comparison keeps the spot found first.
    SpaceController* cheapest = nullptr;
    for (SpaceController* spot : game.world.FindObjectsOfType<SpaceController>())
        if (spot->earnType == EarnType::Paid && spot->Cost > 0 && spot->Cost <= 250 && (!cheapest || spot->Cost < cheapest->Cost))
            cheapest = spot;
    ASSERT_TRUE(cheapest);
    EXPECT_NEAR(hint->arrow->Position().x, cheapest->GetNode()->Position().x, 1e-4f);

    // The spot paid: done and stored; the next start shows nothing.
    cheapest->Cost = 0;
    game.world.Step(Frame);
    EXPECT_EQ(hint->CurrentStep(), FirstPlayHint::Step::Done);
    EXPECT_FALSE(hint->arrow->ActiveSelf());
    // Done is kept in the preferences and not in the level, so it outlives the scene.
    EXPECT_TRUE(game.game.prefs->HasKey(FirstPlayHint::StoredKey));
    // Loads the same level again over the same preferences, which gives a new hint component that
    // has to read the stored key.
    ASSERT_TRUE(game.loader->LoadScene(game.world, 1));
    game.game.Run(0.2);
    FirstPlayHint* again = game.world.FindObjectOfType<FirstPlayHint>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->CurrentStep(), FirstPlayHint::Step::Done);
    EXPECT_FALSE(again->hand->ActiveSelf());
}

TEST(Scenes, GoingHomeAgainLeavesOneOfEachServiceAndTheLevelSelection) {
    Game game;
    // Remembered before the first load, to tell at the end whether the survivors are the original
    // objects or mere replacements.
    const AdManager* ads = AdManager::Instance.Get();
    const AudioManager* audio = AudioManager::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(game.Tap(game.Ui().Lvl1Select.Get()));
    ASSERT_TRUE(game.WaitForLevel(1));
    game.TapAt(game.ScreenCentre());
    EXPECT_EQ(AdManager::Instance.Get(), ads) << "the ad manager is kept across loads";

    ASSERT_TRUE(game.Tap(game.Ui().HomeBTN.Get()));
    // Waits for the home scene, for at most a second; the assertion below reports it if the scene
    // never came.
    for (int frame = 0; frame < 60 && game.loader->ActiveSceneBuildIndex() != 0; ++frame) game.world.Step(Frame);
    // Gives the copies that the home scene brings along time to remove themselves.
    game.game.Run(0.1);
    ASSERT_EQ(game.loader->ActiveSceneBuildIndex(), 0);
    EXPECT_EQ(game.Count<UIManager>(), 1u);
    EXPECT_EQ(game.Count<AudioManager>(), 1u);
    EXPECT_EQ(game.Count<AdManager>(), 1u);
    EXPECT_EQ(game.Count<RemoteData>(), 1u);
    EXPECT_EQ(game.Count<engine::Canvas>(), 1u) << "the duplicate screens went with their manager";
    EXPECT_EQ(game.Count<Player>(), 0u);
    // A count of one is not enough: if the newcomer won, pointers held since the start would refer
    // to a destroyed manager.
    EXPECT_EQ(UIManager::Instance.Get(), ui);
    EXPECT_EQ(AudioManager::Instance.Get(), audio);
    EXPECT_EQ(AdManager::Instance.Get(), ads);
    EXPECT_EQ(game.ShownGroups(), std::vector<std::string>{"LevelSelectionScreen"});
    EXPECT_TRUE(game.Ui().MaxTextParent->ChildCount() == 0) << "the chef's warning label went with the chef";
}

TEST(Scenes, AdsStartEvenWhenALevelIsChosenBeforeRemoteDataIsReady) {
    Game game;
    ASSERT_TRUE(game.Tap(game.Ui().Lvl1Select.Get()));
    ASSERT_TRUE(game.WaitForLevel(1));
    // The test means something only if the level is in early, before remote data has had its two
    // seconds.
    ASSERT_LT(game.world.GetTime().gameTime, 2.0);
    game.game.Run(4.0);
    ASSERT_TRUE(AdManager::Instance);
    // Remote data was still waiting when the home scene went away, so its announcement depends on
    // the object being kept across the load.
    EXPECT_TRUE(AdManager::Instance->bannerView) << "remote data went along with the ad manager and announced itself";
    EXPECT_TRUE(game.Ui().MeterScreenBTN->GetNode()->ActiveSelf()) << "a rewarded ad loaded: the meter is offered";
}

TEST(Scenes, LevelTwoIsBoughtWithTheFirstPressAndLoadedWithTheNext) {
    Game game;
    // Puts the money straight into the preferences; the screen does not know of it until the
    // refresh on the next line.
    game.game.prefs->SetInt("TotalMoney", 10300);
    game.Ui().OnLoadingScreenEnable();
    ASSERT_TRUE(game.Tap(game.Ui().Lvl2Select.Get()));
    // The purchase costs 10000: 10300 less that leaves 300.
    EXPECT_EQ(game.Ui().TotalMoney(), 300);
    // The first press only buys. The home scene is still active, and loading takes a second press.
    EXPECT_EQ(game.loader->ActiveSceneBuildIndex(), 0);
    EXPECT_TRUE(game.Ui().Lvl2Select->GetNode()->Child(0)->ActiveSelf()) << "the unlocked look";
    // The same button now loads the level, and the 300 left are no obstacle because nothing is
    // charged again.
    ASSERT_TRUE(game.Tap(game.Ui().Lvl2Select.Get()));
    ASSERT_TRUE(game.WaitForLevel(2));
    EXPECT_EQ(game.Count<Player>(), 1u);
    EXPECT_EQ(game.loader->ActiveSceneName(), "Level 2");
}

}  // namespace
