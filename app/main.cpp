#include <cstdio>
#include <iostream>

#include "Options.h"
#include "desktop/DesktopGame.h"
#include "engine/core/Log.h"
#include "engine/core/StartupClock.h"
#include "engine/data/CheckScene.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "headless/HeadlessCommand.h"
#include "headless/SimulateCommand.h"
#include "headless/TuneCommand.h"
#include "play/AssetFolder.h"
#include "tools/SceneCommand.h"

int main(int argc, char** argv) {
    // Line by line, so that the story and the engine's log (on stderr) interleave in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A measured launch (bench/startup) counts its stages from the launcher's clock.
    if (const auto launchedAt = engine::StartupClock::FromEnvironment()) engine::StartupClock::Start(*launchedAt);
    engine::StartupClock::Mark("main");
    if (const std::optional<int> status = RunSceneCommand(argc, argv)) return *status;
    if (const std::optional<int> status = RunTuneCommand(argc, argv)) return *status;
    const DesktopOptions desktop = TakeDesktopOptions(argc, argv);
    Options options = ParseOptions(argc, argv);
    options.errors.insert(options.errors.end(), desktop.errors.begin(), desktop.errors.end());
    if (options.errors.empty() && !options.help) {
        const std::vector<std::string> unwritable = UnwritableOutputs(options);
        options.errors.insert(options.errors.end(), unwritable.begin(), unwritable.end());
    }
    if (!options.errors.empty()) {
        for (const auto& error : options.errors) std::fprintf(stderr, "pizzeria: %s\n", error.c_str());
        std::fprintf(stderr, "%s%s", UsageText(), DesktopUsageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n%s", UsageText(), DesktopUsageText());
        return 0;
    }
    if (options.verbose) engine::Log::SetMinimumLevel(engine::LogLevel::Debug);

    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    RegisterGameComponents(registry);
    // A file outside any asset folder (a tuned copy of a level, say) takes the game's templates.
    if (options.command == Command::CheckScene)
        return engine::CheckSceneFiles(options.files, registry, std::cout, FindAssetFolder(options.assetsFolder));
    if (options.command == Command::Simulate) return RunSimulateCommand(options, registry);
    if (desktop.window) return RunDesktopGame(options, desktop, registry);
    return RunHeadlessCommand(options, registry);
}
