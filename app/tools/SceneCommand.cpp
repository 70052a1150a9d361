/*
 * Turns the command line into a call of FillPile or CleanPile and its result into an exit code: 0
 * for success, 1 for a failed edit, 2 for wrong usage. Only the number of arguments and the amount
 * are checked here; the pile tools judge the file and the path.
 */
#include "app/tools/SceneCommand.h"

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "app/tools/PileTool.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

const char* SceneCommandUsage() {
    return "usage: pizzeria scene fill-pile SCENE PILE AMOUNT\n"
           "       pizzeria scene clean-pile SCENE PILE\n"
           "\n"
           "Edits the money pile PILE (its node path from the top of the scene file SCENE, e.g.\n"
           "\"Hall/Table 1/MoneyPile\") as the level is laid out: fill-pile adds one note per 5\n"
           "units of AMOUNT, rounded up, after the notes already there; clean-pile removes every\n"
           "note. The file is rewritten only when the result passes check-scene.\n";
}

std::optional<int> RunSceneCommand(int argc, char** argv) {
    // No value means the command line is not a scene command, which leaves it to the caller. The
    // count is tested first because argv[1] may not exist.
    if (argc < 2 || std::string(argv[1]) != "scene") return std::nullopt;
    // args[0] is the command itself, so the sizes tested below are one more than the arguments
    // named in the usage.
    const std::vector<std::string> args(argv + 2, argv + argc);
    auto usage = [](const std::string& error) {
        std::cerr << "pizzeria: " << error << '\n' << SceneCommandUsage();
        return 2;
    };
    if (args.empty()) return usage("scene needs a command: fill-pile or clean-pile");

    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    const std::string& command = args[0];
    if (command == "fill-pile") {
        if (args.size() != 4) return usage("fill-pile takes SCENE PILE AMOUNT");
        int amount = 0;
        const std::string& text = args[3];
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), amount);
        // from_chars stops at the first character that does not fit, so "12x" yields 12 and only
        // the end test refuses it. A number too large for int sets the error code, and "0" or "-5"
        // fails the last test.
        if (failure != std::errc() || end != text.data() + text.size() || amount < 1)
            return usage("fill-pile: AMOUNT must be a whole number of money units above 0, not \"" + text + "\"");
        return FillPile(args[1], args[2], amount, registry, std::cout);
    }
    if (command == "clean-pile") {
        if (args.size() != 3) return usage("clean-pile takes SCENE PILE");
        return CleanPile(args[1], args[2], registry, std::cout);
    }
    return usage("unknown scene command: " + command);
}
