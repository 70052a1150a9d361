#include "Options.h"

#include <cstdlib>
#include <string_view>

namespace {

std::optional<double> ParseNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

const char* UsageText() {
    return "usage: pizzeria [options]\n"
           "\n"
           "Runs a headless demonstration of the engine: a few nodes driven by stepped tasks\n"
           "and tweens at a fixed frame delta, printing what happened and each frame's cost.\n"
           "\n"
           "options:\n"
           "  --seconds S       game time to run (default 5)\n"
           "  --frame-delta D   fixed frame delta in seconds (default 1/60)\n"
           "  --seed K          random seed (default 1); the same seed replays the same run\n"
           "  --profile FILE    preference store file (default $PIZZERIA_PREFS, else\n"
           "                    $XDG_DATA_HOME/pizzeria/prefs.sqlite3)\n"
           "  --help            show this text\n";
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                options.errors.push_back(arg + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        auto number = [&](double& target, double minimum) {
            if (auto text = value()) {
                auto parsed = ParseNumber(*text);
                if (!parsed || *parsed < minimum) options.errors.push_back(arg + ": not a valid number: " + *text);
                else target = *parsed;
            }
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--seconds") {
            number(options.seconds, 0.0);
        } else if (arg == "--frame-delta") {
            number(options.frameDelta, 1e-4);
        } else if (arg == "--seed") {
            double seed = 0;
            number(seed, 0.0);
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (arg == "--profile") {
            if (auto text = value()) options.prefsPath = *text;
        } else {
            options.errors.push_back("unknown option: " + arg);
        }
    }
    return options;
}
