/*
 * Runs the game without a window and reports how it went. RunGame seeds the random numbers, finds
 * the assets, starts a session and then drives it through HeadlessGame: open the home scene, start
 * a level if one was asked for, run out the time, print a summary. Every frame takes the same
 * path, in which the finger's state goes to the world's pointer and the session then steps by the
 * fixed delta. A step that fails ends the run with status 1 and no summary.
 */
#include "HeadlessGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "app/play/AssetFolder.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/play/LevelStart.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/PreferencePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenGroup.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

namespace {

// How long a level may take to load before the run gives up, seconds of game time.
constexpr double LoadTimeout = 30.0;
// The walk after tap to play: a drag this far up the screen, for this long.
constexpr float WalkDragPixels = 320.0f;
constexpr double WalkSeconds = 1.0;

class HeadlessGame {
public:
    // Keeps a reference to the session, so the session must outlive this object.
    HeadlessGame(GameSession& session, double frameDelta) : session_(session), frameDelta_(frameDelta) {}

    void Say(const std::string& text) const {
        std::printf("[%6.2f s] %s\n", session_.GetWorld().GetTime().gameTime, text.c_str());
    }

    /// The first frame activates the home scene: the screens manager shows the level selection.
    bool Open() {
        Frame();
        // The instance is looked up only after the first frame, because that frame activates the
        // scene that holds it.
        if (!UIManager::Instance) {
            std::fprintf(stderr, "pizzeria: the home scene has no screens manager\n");
            return false;
        }
        Say("home scene: " + ShownScreens());
        return true;
    }

    // Starts a level through the pointer. LevelStart decides in each round what the finger does,
    // and Frame then delivers it, so a decision takes effect in the same frame. The loop has no
    // limit of its own: it ends when LevelStart reports that it is done or has failed.
    bool PlayLevel(int level) {
        LevelStart start(session_, level);
        while (!start.Done() && !start.Failed()) {
            start.Advance(finger_);
            Frame();
        }
        if (start.Failed()) return false;
        Say(session_.Loader().ActiveSceneName() + " started: " + ShownScreens());
        return true;
    }

    // The limit is total game time, not time from this call. If starting the level took 3 of 5
    // seconds, 2 remain; if it took longer than 5, no frame is run.
    void RunUntil(double seconds) {
        while (session_.GetWorld().GetTime().gameTime + 1e-9 < seconds) Frame();
    }

    void PrintSummary() const {
        engine::World& world = session_.GetWorld();
        const engine::SceneLoader& loader = session_.Loader();
        std::printf("\nafter %.2f s of game time (%llu frames):\n", world.GetTime().gameTime,
                    static_cast<unsigned long long>(world.GetTime().frameCount));
        std::printf("  scene: %s (build index %d)\n", loader.ActiveSceneName().c_str(), loader.ActiveSceneBuildIndex());
        std::printf("  screens shown: %s\n", ShownScreens().c_str());
        // The money, game and chef lines are left out when their object does not exist in the
        // current scene.
        if (const UIManager* ui = UIManager::Instance.Get()) {
            std::printf("  money: %s\n", UIManager::ScoreShow(ui->TotalMoney()).c_str());
        }
        if (const GameManager* game = GameManager::Instance.Get()) {
            std::printf("  game: %s\n", game->GameState == GAME_STATE::Start ? "started" : "waiting for tap to play");
        }
        if (const Player* chef = world.FindObjectOfType<Player>()) {
            const glm::vec3 at = chef->GetNode()->Position();
            std::printf("  chef: at (%.2f, %.2f, %.2f), carrying %d\n", at.x, at.y, at.z, chef->HolderPizza());
        }
        std::printf("  banner: %s\n", session_.Platform().AdScreen().VisibleBanner() ? "shown" : "none");
        // Sorts a copy, since this method is const and costs_ stays in frame order.
        std::vector<double> costs = costs_;
        std::sort(costs.begin(), costs.end());
        if (!costs.empty()) {
            // With 200 frames the median is the entry at index 100 and the 99th percentile the one
            // at 198.
            std::printf("  frame cost: median %.1f us, 99th percentile %.1f us; %d nodes\n", costs[costs.size() / 2],
                        costs[std::min(costs.size() - 1, costs.size() * 99 / 100)], world.NodeCount());
        }
    }

private:
    void Frame() {
        using Clock = std::chrono::steady_clock;
        // Must come before Step, or the world would see the finger's change one frame late. It
        // also stays outside the measured time.
        finger_.HandTo(session_.GetWorld().GetPointer());
        const auto start = Clock::now();
        session_.Step(frameDelta_);
        costs_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

    // Names the screens that take input at the moment, joined by commas, or "none" when there is
    // no screens manager or no such screen.
    static std::string ShownScreens() {
        const UIManager* ui = UIManager::Instance.Get();
        if (!ui) return "none";
        const std::pair<const char*, const engine::ScreenGroup*> groups[] = {
            {"loading screen", ui->LoadingScreen.Get()},  {"level selection", ui->LevelSelectionScreen.Get()},
            {"start screen", ui->StartScreen.Get()},     {"gameplay overlay", ui->GamePlayScreen.Get()},
            {"settings", ui->SettingScreen.Get()},    {"reward meter", ui->MeterScreen.Get()},
            {"next-level screen", ui->NextLevelScreen.Get()}};
        std::string shown;
        for (const auto& [name, group] : groups) {
            // A screen counts as shown when its group is interactable; a group the scene does not
            // have is null and is passed over.
            if (group && group->interactable) shown += (shown.empty() ? "" : ", ") + std::string(name);
        }
        return shown.empty() ? "none" : shown;
    }

    GameSession& session_;
    double frameDelta_;
    // Written by LevelStart and read by Frame; it keeps its state from one frame to the next.
    Finger finger_;
    // One entry for each frame in microseconds, including the frames spent starting a level.
    std::vector<double> costs_;
};

}  // namespace

int RunGame(const Options& options, const engine::ComponentRegistry& registry) {
    // Seeded before the session exists, so anything random during its setup already follows the
    // seed.
    engine::Random::Seed(options.seed);
    SessionSettings settings;
    settings.assetsFolder = FindAssetFolder(options.assetsFolder);
    if (settings.assetsFolder.empty()) {
        std::fprintf(stderr, "pizzeria: no asset folder with a build list%s%s\n", options.assetsFolder.empty() ? "" : " at ",
                     options.assetsFolder.c_str());
        return 1;
    }
    settings.prefsPath = engine::ResolvePreferencePath(options.prefsPath);
    // The ads get the same seed as the game, so one option fixes both.
    settings.adSeed = options.seed;
    GameSession session(settings, registry);
    std::printf("pizzeria, headless: %.2f s of game time at %.4f s per frame, seed %llu\n", options.seconds,
                options.frameDelta, static_cast<unsigned long long>(options.seed));
    std::printf("assets: %s\nstore: %s\n", settings.assetsFolder.c_str(),
                session.Prefs().IsPersistent() ? session.Prefs().Path().c_str() : "memory only");
    // A faulty template is left out and logged; the game still runs if its scenes load.
    if (session.DataErrorCount() > 0) {
        std::printf("warning: %d fault%s in the game data (see the log)\n", session.DataErrorCount(),
                    session.DataErrorCount() == 1 ? "" : "s");
    }
    if (!session.Start()) {
        std::fprintf(stderr, "pizzeria: the home scene could not be loaded (see the log)\n");
        return 1;
    }
    HeadlessGame game(session, options.frameDelta);
    if (!game.Open()) return 1;
    // Level 0 means none was asked for, and the run stays in the home scene.
    if (options.level > 0 && !game.PlayLevel(options.level)) return 1;
    game.RunUntil(options.seconds);
    game.PrintSummary();
    return 0;
}
