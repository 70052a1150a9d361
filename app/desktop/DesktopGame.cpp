#include "DesktopGame.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AssetFolder.h"
#include "app/GameSession.h"
#include "app/HeadlessGame.h"
#include "DesktopLoop.h"
#include "DesktopWindow.h"
#include "PointerScript.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "engine/gfx/Renderer.h"
#include "engine/prefs/PreferencePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace {

// Game time a scripted level start may take before the run gives up, in frames at 60 Hz.
constexpr int StartTimeoutFrames = 1800;

// Chooses a level on the level selection and taps to play, one frame at a time, with
// the pointer the player would use.
class LevelStart {
public:
    LevelStart(GameSession& session, int level) : session_(session), level_(level) {}

    bool Done() const { return stage_ == Stage::Playing; }
    bool Failed() const { return failed_; }

    void Advance() {
        if (Done() || failed_) return;
        if (++frames_ > StartTimeoutFrames) {
            engine::Log::Error("scripted start: level " + std::to_string(level_) + " did not start");
            failed_ = true;
            return;
        }
        if (waitFrames_ > 0) {
            --waitFrames_;
            return;
        }
        UIManager* ui = UIManager::Instance.Get();
        if (!ui) return;
        switch (stage_) {
            case Stage::Choose: {
                const engine::ScreenGroup* selection = ui->LevelSelectionScreen.Get();
                const engine::Button* button = level_ == 1 ? ui->Lvl1Select.Get() : ui->Lvl2Select.Get();
                if (!selection || !selection->interactable || !button || !button->CanBePressed()) return;
                const bool buying = level_ == 2 && !ui->Lvl2Unlock;
                Tap(CentreOf(*button));
                // A locked level is bought with the first press and loaded with the next.
                if (!buying) stage_ = Stage::Load;
                waitFrames_ = 3;
                break;
            }
            case Stage::Load: {
                const engine::ScreenGroup* start = ui->StartScreen.Get();
                if (session_.Loader().ActiveSceneBuildIndex() != level_ || !start || !start->interactable) return;
                Tap(session_.GetWorld().ScreenSize() * 0.5f);
                stage_ = Stage::TapToPlay;
                waitFrames_ = 2;
                break;
            }
            case Stage::TapToPlay: {
                const GameManager* game = GameManager::Instance.Get();
                if (game && game->GameState == GAME_STATE::Start) stage_ = Stage::Playing;
                break;
            }
            case Stage::Playing: break;
        }
    }

private:
    enum class Stage { Choose, Load, TapToPlay, Playing };

    static glm::vec2 CentreOf(const engine::Button& button) {
        const auto* rect = button.GetNode()->GetComponent<engine::UiRect>();
        return rect ? rect->ScreenRect().Center() : glm::vec2(button.GetNode()->Position());
    }

    // Down and up arrive together; the pointer spreads them over two frames.
    void Tap(const glm::vec2& at) {
        engine::Pointer& pointer = session_.GetWorld().GetPointer();
        pointer.Press(at);
        pointer.Release(at);
    }

    GameSession& session_;
    int level_;
    Stage stage_ = Stage::Choose;
    int frames_ = 0;
    int waitFrames_ = 0;
    bool failed_ = false;
};

}  // namespace

int RunDesktopGame(const Options& options, const DesktopOptions& desktop, const engine::ComponentRegistry& registry) {
    PointerScript script;
    if (std::string error; !PointerScript::Parse(desktop.pointerScript, script, error)) {
        std::fprintf(stderr, "pizzeria: --pointer: %s\n", error.c_str());
        return 2;
    }
    engine::Random::Seed(options.seed);
    SessionSettings settings;
    settings.assetsFolder = FindAssetFolder(options.assetsFolder);
    if (settings.assetsFolder.empty()) {
        std::fprintf(stderr, "pizzeria: no asset folder with a build list\n");
        return 1;
    }
    settings.prefsPath = engine::ResolvePreferencePath(options.prefsPath);
    settings.adSeed = options.seed;
    settings.window = true;

    DesktopWindow::Settings windowSettings;
    windowSettings.width = desktop.width;
    windowSettings.height = desktop.height;
    windowSettings.vsync = desktop.vsync;
    std::string why;
    auto window = DesktopWindow::Open(windowSettings, why);
    if (!window) {
        if (!desktop.windowRequired) {
            std::fprintf(stderr, "pizzeria: no window (%s); playing headless\n", why.c_str());
            return RunGame(options, registry);
        }
        std::fprintf(stderr, "pizzeria: cannot open a window: %s (--headless runs without one)\n", why.c_str());
        return 1;
    }
    auto renderer = engine::Renderer::Create(why);
    if (!renderer) {
        std::fprintf(stderr, "pizzeria: the renderer cannot start: %s\n", why.c_str());
        return 1;
    }
    std::printf("pizzeria: %s\n", window->Describe().c_str());

    const engine::Viewport viewport = window->GameViewport();
    settings.screenSize = {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    GameSession session(settings, registry);
    if (!session.Start()) {
        std::fprintf(stderr, "pizzeria: the home scene could not be loaded (see the log)\n");
        return 1;
    }

    LevelStart start(session, options.level);
    const bool scripted = desktop.frames > 0;
    int playFrame = 0;
    bool failed = false;
    LoopSettings loop;
    loop.fixedDelta = scripted ? options.frameDelta : 0.0;
    loop.screenshotPath = desktop.screenshotPath;
    loop.beforeFrame = [&](int /*frame*/) {
        if (options.level > 0 && !start.Done()) {
            start.Advance();
            if (start.Failed()) {
                failed = true;
                return FrameCall::Stop;
            }
            if (!start.Done()) return FrameCall::Go;
        }
        script.Apply(playFrame, session.GetWorld().ScreenSize(), session.GetWorld().GetPointer());
        ++playFrame;
        return scripted && playFrame >= desktop.frames ? FrameCall::Last : FrameCall::Go;
    };
    const LoopReport report = RunDesktopLoop(*window, *renderer, session.GetWorld(), session.Platform().AdScreen(), loop);
    std::printf("window: %d frames at %dx%d; frame %.2f ms median (%.2f ms at the 99th percentile); renderer CPU "
                "%.3f ms gathering + %.3f ms submitting; world step %.3f ms\n",
                report.frames, viewport.width, viewport.height, report.medianFrameMs, report.slowFrameMs,
                report.medianPrepareMs, report.medianSubmitMs, report.medianStepMs);
    const engine::Renderer::FrameStats& drawn = renderer->LastFrame();
    std::printf("last frame: %zu shapes, %zu shadows, %zu particles, %zu screen quads\n", drawn.shapes, drawn.shadows,
                drawn.particles, drawn.screenQuads);
    if (report.screenshotFailed) return 1;
    if (!desktop.screenshotPath.empty()) std::printf("screenshot: %s\n", desktop.screenshotPath.c_str());
    return failed ? 1 : 0;
}
