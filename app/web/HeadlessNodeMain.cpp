// `pizzeria --headless` built for node: the same headless runs (autoplay, reports,
// simulate) in WebAssembly, reading the assets straight from the disk (NODERAWFS), so
// that the browser's engine can be timed against the native one. There is no IndexedDB
// in node: the preference store runs on memory, so a run's report matches the native
// one's (an attempt to open IndexedDB would log an error the native run does not have).
#include <cstdio>

#include "app/Options.h"
#include "app/headless/HeadlessCommand.h"
#include "app/headless/SimulateCommand.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    if (!options.errors.empty()) {
        for (const auto& error : options.errors) std::fprintf(stderr, "pizzeria-headless: %s\n", error.c_str());
        std::fprintf(stderr, "%s", UsageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s", UsageText());
        return 0;
    }
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    RegisterGameComponents(registry);
    if (options.command == Command::Simulate) return RunSimulateCommand(options, registry);
    if (options.command != Command::Play) {
        std::fprintf(stderr, "pizzeria-headless: only headless runs and simulate are built for node\n");
        return 2;
    }
    if (!options.prefsPath.empty()) {
        std::fprintf(stderr, "pizzeria-headless: --profile: node has no preference store; runs keep it in memory\n");
        return 2;
    }
    if (!options.replayPath.empty()) {
        std::fprintf(stderr, "pizzeria-headless: --replay needs a preference store, which node does not have\n");
        return 2;
    }
    return RunHeadlessCommand(options, registry, HeadlessStore::Memory);
}
