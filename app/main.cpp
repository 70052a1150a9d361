#include <cstdio>
#include <iostream>

#include "Demo.h"
#include "HeadlessGame.h"
#include "Options.h"
#include "engine/data/CheckScene.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

int main(int argc, char** argv) {
    // Line by line, so that the story and the engine's log (on stderr) interleave in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Options options = ParseOptions(argc, argv);
    if (!options.errors.empty()) {
        for (const auto& error : options.errors) std::fprintf(stderr, "pizzeria: %s\n", error.c_str());
        std::fprintf(stderr, "%s", UsageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s", UsageText());
        return 0;
    }
    if (options.command == Command::Demo) return RunDemo(options);

    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    RegisterGameComponents(registry);
    if (options.command == Command::CheckScene) return engine::CheckSceneFiles(options.files, registry, std::cout);
    return RunGame(options, registry);
}
