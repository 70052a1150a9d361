#include "DesktopGame.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/autoplay/Autoplay.h"
#include "app/headless/HeadlessCommand.h"
#include "app/play/AssetFolder.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/play/LevelStart.h"
#include "DesktopLoop.h"
#include "DesktopWindow.h"
#include "PointerScript.h"
#include "engine/core/Random.h"
#include "engine/core/StartupClock.h"
#include "engine/data/SceneLoader.h"
#include "engine/gfx/Renderer.h"
#include "game/services/SoundClips.h"

namespace {

// What the process holds at the end of a measured run, anonymous (the heap, the driver's
// buffers) apart from the pages of files (mostly the software GL driver's libraries,
// shared with every other process that maps them).
void PrintResidentMemory() {
    std::ifstream status("/proc/self/status");
    double anonymousKb = 0.0;
    double fileKb = 0.0;
    double sharedKb = 0.0;
    for (std::string line; std::getline(status, line);) {
        double kb = 0.0;
        if (std::sscanf(line.c_str(), "RssAnon: %lf", &kb) == 1) anonymousKb = kb;
        if (std::sscanf(line.c_str(), "RssFile: %lf", &kb) == 1) fileKb = kb;
        if (std::sscanf(line.c_str(), "RssShmem: %lf", &kb) == 1) sharedKb = kb;
    }
    std::printf("startup: memory at the end %.1f MB anonymous, %.1f MB of files, %.1f MB shared\n",
                anonymousKb / 1024.0, fileKb / 1024.0, sharedKb / 1024.0);
}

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
    settings.prefsPath = ProfileStorePath(options.prefsPath);
    settings.adSeed = options.seed;
    settings.window = true;

    // The music is made, the renderer's files read and the store and sound device opened
    // while the window opens: under software GL that takes the longest of a launch.
    PrepareSoundClips();
    std::future<engine::RendererFiles> rendererFiles =
        std::async(std::launch::async, [folder = settings.assetsFolder] {
            engine::RendererFiles files = engine::RendererFiles::Read(engine::FontAtlas::DefaultFontPath(), {}, folder + "/ui");
            files.BakeAsciiGlyphs();
            return files;
        });
    // The models apart: the screens' files alone are ready before the window.
    std::future<engine::ModelLibrary> models = std::async(std::launch::async, [folder = settings.assetsFolder] {
        return engine::ModelLibrary::LoadFolder(folder + "/models");
    });
    std::future<SessionDevices> devices = std::async(std::launch::async, [settings] { return SessionDevices::Open(settings); });
    DesktopWindow::Settings windowSettings;
    windowSettings.width = desktop.width;
    windowSettings.height = desktop.height;
    windowSettings.vsync = desktop.vsync;
    // The 3D view has a multisampled framebuffer of its own with its depth (see the
    // renderer's options below); the window's holds only the finished frame.
    windowSettings.depth = false;
    std::string why;
    auto window = DesktopWindow::Open(windowSettings, why);
    if (!window) {
        // The store is let go before a headless game opens the same file.
        devices.get();
        if (!desktop.windowRequired) {
            std::fprintf(stderr, "pizzeria: no window (%s); playing headless\n", why.c_str());
            return RunHeadlessCommand(options, registry);
        }
        std::fprintf(stderr, "pizzeria: cannot open a window: %s (--headless runs without one)\n", why.c_str());
        return 1;
    }
    // The window has no samples (it opens far sooner so); the 3D view is multisampled in
    // a framebuffer of the renderer's own, built after the home screen's first frame,
    // which has none.
    engine::Renderer::Options rendererOptions;
    rendererOptions.sceneSamples = 4;
    rendererOptions.sceneLater = true;
    engine::RendererFiles files = rendererFiles.get();
    files.models = models.get();
    auto renderer = engine::Renderer::Create(why, std::move(files), rendererOptions);
    if (!renderer) {
        std::fprintf(stderr, "pizzeria: the renderer cannot start: %s\n", why.c_str());
        return 1;
    }
    std::printf("pizzeria: %s\n", window->Describe().c_str());

    const engine::Viewport viewport = window->GameViewport();
    settings.screenSize = {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    GameSession session(settings, registry, devices.get());
    engine::StartupClock::Mark("store, platform and game data");
    if (!session.Start()) {
        std::fprintf(stderr, "pizzeria: the home scene could not be loaded (see the log)\n");
        return 1;
    }
    engine::StartupClock::Mark("home scene loaded");

    LevelStart start(session, options.level);
    Finger finger;
    // In a window the autoplay is a demonstration: it plays with the same pointer the
    // mouse moves, so a press of the mouse fights it.
    std::optional<Autoplay> autoplay;
    if (options.autoplay) autoplay.emplace(options.seed);
    const bool scripted = desktop.frames > 0;
    int playFrame = 0;
    bool failed = false;
    bool showingUnsaved = false;
    LoopSettings loop;
    loop.fixedDelta = scripted ? options.frameDelta : 0.0;
    loop.screenshotPath = desktop.screenshotPath;
    if (desktop.screenshots > 1) {
        // The frames before the last, named after the screenshot: FILE-<frame>.png.
        std::string stem = desktop.screenshotPath;
        if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
        loop.framePicture = [&playFrame, &desktop, stem]() -> std::string {
            if (playFrame == 0 || playFrame >= desktop.frames || playFrame <= desktop.frames - desktop.screenshots) return {};
            char number[24];
            std::snprintf(number, sizeof number, "-%05d.png", playFrame);
            return stem + number;
        };
    }
    bool firstFrameDone = false;
    loop.beforeFrame = [&](int /*frame*/) {
        // The 3D view is built once the home screen shows, while the player looks at it.
        if (std::exchange(firstFrameDone, true) && !renderer->PrepareScene(why)) {
            std::fprintf(stderr, "pizzeria: the renderer cannot draw the 3D view: %s\n", why.c_str());
            failed = true;
            return FrameCall::Stop;
        }
        // The last frame's save failed (a full disk): the player should know before quitting.
        if (const bool unsaved = session.Prefs().HasUnsavedChanges(); unsaved != showingUnsaved) {
            window->SetTitle(unsaved ? "Pizzeria - progress is NOT being saved (see the log)" : "Pizzeria");
            showingUnsaved = unsaved;
        }
        if (options.level > 0 && !start.Done()) {
            start.Advance(finger);
            finger.HandTo(session.GetWorld().GetPointer());
            if (start.Failed()) {
                failed = true;
                return FrameCall::Stop;
            }
            if (!start.Done()) return FrameCall::Go;
        }
        script.Apply(playFrame, session.GetWorld().ScreenSize(), session.GetWorld().GetPointer());
        if (autoplay) {
            engine::AdOverlay& ads = session.Platform().AdScreen();
            if (const auto shown = ads.FullScreen()) {
                // In a window an ad waits for its close control, as a person would press
                // it: once a rewarded ad has earned its reward, at once for the others.
                if (shown->closeAvailable && (shown->kind != engine::AdKind::Rewarded || shown->rewardEarned)) ads.Close();
            } else {
                autoplay->Plan(session.GetWorld(), finger);
                finger.HandTo(session.GetWorld().GetPointer());
            }
        }
        ++playFrame;
        return scripted && playFrame >= desktop.frames ? FrameCall::Last : FrameCall::Go;
    };
    // The start-up measurement (bench/startup): when the first frame of the home scene and
    // of the level asked for were on the screen, from the launch.
    bool homeShown = false;
    bool levelShown = false;
    if (engine::StartupClock::Started()) {
        loop.afterFrame = [&](int /*frame*/) {
            const int scene = session.Loader().ActiveSceneBuildIndex();
            if (!homeShown && scene == 0) {
                homeShown = true;
                std::printf("startup: home drawn %.1f ms after launch\n", engine::StartupClock::Milliseconds());
            }
            if (!levelShown && options.level > 0 && scene == options.level) {
                levelShown = true;
                std::printf("startup: level %d drawn %.1f ms after launch\n", options.level,
                            engine::StartupClock::Milliseconds());
            }
            std::fflush(stdout);
        };
    }
    const LoopReport report = RunDesktopLoop(*window, *renderer, session.GetWorld(), session.Platform().AdScreen(), loop);
    if (engine::StartupClock::Started()) PrintResidentMemory();
    std::printf("window: %d frames at %dx%d; frame %.2f ms median (%.2f ms at the 99th percentile); renderer CPU "
                "%.3f ms gathering + %.3f ms submitting; world step %.3f ms\n",
                report.frames, viewport.width, viewport.height, report.medianFrameMs, report.slowFrameMs,
                report.medianPrepareMs, report.medianSubmitMs, report.medianStepMs);
    const engine::Renderer::FrameStats& drawn = renderer->LastFrame();
    std::printf("last frame: %zu shapes, %zu shadows, %zu particles, %zu screen quads\n", drawn.shapes, drawn.shadows,
                drawn.particles, drawn.screenQuads);
    session.Prefs().CommitFrame();
    if (session.Prefs().HasUnsavedChanges()) {
        std::fprintf(stderr, "pizzeria: the last progress could not be saved to %s (see the log)\n",
                     settings.prefsPath.c_str());
        return 1;
    }
    if (report.screenshotFailed) return 1;
    if (!desktop.screenshotPath.empty()) std::printf("screenshot: %s\n", desktop.screenshotPath.c_str());
    return failed ? 1 : 0;
}
