#include "Options.h"

#include <cstdlib>
#include <optional>

namespace {

std::optional<double> ParseNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

const char* UsageText() {
    return "usage: pizzeria [options]             play from the home scene\n"
           "       pizzeria simulate --level N [--seconds S] [--runs R] [--seed K]\n"
           "                                      R seeded autoplays (S defaults to 600): when\n"
           "                                      each spot unlocks, fastest, median and slowest\n"
           "       pizzeria demo [options]        the engine demonstration\n"
           "       pizzeria check-scene FILE...   check scene, template and build-list files\n"
           "       pizzeria scene fill-pile SCENE PILE AMOUNT | clean-pile SCENE PILE\n"
           "                                      fill or empty a money pile of a scene file\n"
           "\n"
           "Without a command the game starts in the home scene: in a window when a display\n"
           "is available, else headless at a fixed frame delta for the given game time,\n"
           "printing what happened. With --level N it plays as a player would: it presses\n"
           "level N on the level selection (buying level 2 first when it is locked and\n"
           "affordable), waits for the load and taps to play; it touches nothing after that\n"
           "unless --autoplay plays on by itself, as a player would, with the pointer only.\n"
           "\n"
           "check-scene reads each file (a scene, a template or a build list with all its\n"
           "scenes) with every component of the game known, prints every fault found and\n"
           "exits with 1 when there is any.\n"
           "\n"
           "options:\n"
           "  --seconds S       game time to run (default 5)\n"
           "  --frame-delta D   fixed frame delta in seconds (default 1/60)\n"
           "  --seed K          random seed (default 1); the same seed replays the same run\n"
           "  --level N         choose level N (1 or 2) and start playing it\n"
           "  --autoplay        then play it by itself (fetch, serve, collect, buy)\n"
           "  --realtime        pace frames at the frame delta instead of full speed\n"
           "  --quiet           no progress bar and no story, for scripts\n"
           "  --verbose         also log scene-load progress, ad loads and remote data\n"
           "  --report FILE     write the run's report as JSON\n"
           "  --plot FILE       draw the money total over time, unlocks marked, as SVG\n"
           "  --record FILE     write the seed, the starting profile and every frame's input\n"
           "  --replay FILE     play a recording back exactly (options come from it)\n"
           "  --reload-every S  go home and start the level again every S s of game time\n"
           "  --runs R          simulate: number of runs (default 10)\n"
           "  --profile FILE    preference store file, or a folder to keep prefs.sqlite3 in\n"
           "                    (default $PIZZERIA_PREFS, else\n"
           "                    $XDG_DATA_HOME/pizzeria/prefs.sqlite3, else\n"
           "                    ~/.local/share/pizzeria/prefs.sqlite3); the remote\n"
           "                    configuration cache is kept beside it\n"
           "  --assets DIR      the game's asset folder (default: an 'assets' folder with a\n"
           "                    build list in the working directory or above it, else the\n"
           "                    source tree's)\n"
           "  --help            show this text\n";
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    int first = 1;
    if (argc > 1) {
        const std::string command = argv[1];
        if (command == "demo") {
            options.command = Command::Demo;
            first = 2;
        } else if (command == "simulate") {
            options.command = Command::Simulate;
            options.autoplay = true;
            options.seconds = 600.0;
            first = 2;
        } else if (command == "check-scene") {
            options.command = Command::CheckScene;
            first = 2;
        }
    }
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (options.command == Command::CheckScene) {
            if (arg.rfind("--", 0) == 0) options.errors.push_back("check-scene takes files, not " + arg);
            else options.files.push_back(arg);
            continue;
        }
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
        if (arg == "--seconds") {
            number(options.seconds, 0.0);
        } else if (arg == "--frame-delta") {
            number(options.frameDelta, 1e-4);
        } else if (arg == "--seed") {
            double seed = 0;
            number(seed, 0.0);
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (arg == "--profile") {
            if (auto text = value()) options.prefsPath = *text;
        } else if (arg == "--autoplay" && options.command == Command::Play) {
            options.autoplay = true;
        } else if (arg == "--realtime" && options.command == Command::Play) {
            options.realtime = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--report" && options.command == Command::Play) {
            if (auto text = value()) options.reportPath = *text;
        } else if (arg == "--plot" && options.command == Command::Play) {
            if (auto text = value()) options.plotPath = *text;
        } else if (arg == "--record" && options.command == Command::Play) {
            if (auto text = value()) options.recordPath = *text;
        } else if (arg == "--replay" && options.command == Command::Play) {
            if (auto text = value()) options.replayPath = *text;
        } else if (arg == "--reload-every" && options.command == Command::Play) {
            number(options.reloadSeconds, 0.0);
        } else if (arg == "--runs" && options.command == Command::Simulate) {
            double runs = 0;
            number(runs, 1.0);
            options.runs = static_cast<int>(runs);
        } else if (arg == "--assets" && options.command != Command::Demo) {
            if (auto text = value()) options.assetsFolder = *text;
        } else if (arg == "--level" && options.command != Command::Demo) {
            if (auto text = value()) {
                if (*text == "1" || *text == "2") options.level = *text == "1" ? 1 : 2;
                else options.errors.push_back("--level: the game has levels 1 and 2, not " + *text);
            }
        } else {
            options.errors.push_back("unknown option: " + arg);
        }
    }
    if (options.command == Command::Simulate && options.level == 0 && !options.help) {
        options.errors.push_back("simulate needs --level 1 or --level 2");
    }
    if (!options.replayPath.empty() && !options.recordPath.empty()) {
        options.errors.push_back("--replay plays a recording back; it cannot record another");
    }
    if (options.command == Command::CheckScene && options.files.empty() && !options.help) {
        options.errors.push_back("check-scene needs at least one file");
    }
    return options;
}
