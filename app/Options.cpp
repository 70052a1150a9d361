/*
 * Turns the command line into an Options value and tests the output paths before a run.
 * ParseOptions first looks for a command word, which sets defaults and decides which options are
 * known, then walks the remaining arguments once. Numbers go through ParseReal or ParseWhole,
 * which return nothing and explain why when the text is malformed or out of range. Problems are
 * collected as messages instead of stopping the parse, so one call can report several of them, and
 * the caller must look at the errors before using the options.
 */
#include "Options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Longest game time one run may ask for: about four months, far past any soak, and short
// of the frame counts and reservations that would overflow or exhaust memory.
constexpr double MaxSeconds = 1e7;
// simulate: more runs than this say nothing the spread of fewer would not.
constexpr std::uint64_t MaxRuns = 100000;
// simulate: runs played at once; far past any machine's cores.
constexpr std::uint64_t MaxJobs = 4096;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Writes a limit in its shortest usual form for messages: 0.0001 stays 0.0001 and ten million
// becomes 1e+07. Six significant digits and an exponent fit easily in 32 characters.
std::string FormatLimit(double limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", limit);
    return text;
}

// A finite decimal number within [minimum, maximum]; nan, inf, hexadecimal and trailing
// text are refused.
std::optional<double> ParseReal(const std::string& text, double minimum, double maximum, std::string& why) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // make a good number look bad.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // strtod itself would accept "nan", "inf", "0x10" and leading spaces; this list of characters
    // keeps them out.
    const bool decimal = !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
    // The characters alone do not make a number: "1.5.2" passes the list, but strtod stops at the
    // second point, so end falls short of the text. "1e999" is read to its end but overflows to
    // infinity.
    if (!decimal || end != text.c_str() + text.size() || !std::isfinite(value) || errno == ERANGE) {
        why = "expected a number, not " + Quoted(text);
        return std::nullopt;
    }
    // Both limits are allowed values. A well-formed number such as -3 gets this far and is told
    // the range, not that it is no number.
    if (value < minimum || value > maximum) {
        why = "expected a number from " + FormatLimit(minimum) + " to " + FormatLimit(maximum) + ", not " + text;
        return std::nullopt;
    }
    return value;
}

// Whole decimal digits only (no sign, exponent or fraction) within [minimum, maximum].
std::optional<std::uint64_t> ParseWhole(const std::string& text, std::uint64_t minimum, std::uint64_t maximum,
                                        std::string& why) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and ignores the locale. It reports how far it read, which is how
    // trailing text is noticed below.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The cast matters because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    const bool digits = !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
    // "12x" stops before the end and is refused here. A number too large for 64 bits is still read
    // through its last digit, so it passes on to the range message.
    if (!digits || stop != end || error == std::errc::invalid_argument) {
        why = "expected a whole number, not " + Quoted(text);
        return std::nullopt;
    }
    // The overflow test is needed besides the limits: from_chars leaves value at 0 on overflow,
    // and 0 would be accepted wherever the minimum is 0, as it is for the seed.
    if (error == std::errc::result_out_of_range || value < minimum || value > maximum) {
        why = "expected a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ", not " + text;
        return std::nullopt;
    }
    return value;
}

}  // namespace

// One string literal, valid for the whole run, so the caller frees nothing. The defaults are
// written out by hand and must be changed together with those in Options and the 600 seconds set
// in ParseOptions.
const char* UsageText() {
    return "usage: pizzeria [options]             play from the home scene\n"
           "       pizzeria simulate --level N [--seconds S] [--runs R] [--seed K] [--jobs J]\n"
           "                         [--scene FILE]\n"
           "                                      R seeded autoplays (S defaults to 600): when\n"
           "                                      each spot unlocks, fastest, median and slowest\n"
           "       pizzeria tune --level N --targets FILE --out SCENE.json ...\n"
           "                                      fit spot prices to target unlock times\n"
           "                                      (pizzeria tune --help)\n"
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
           "scenes) with every component of the game known and the templates of the asset\n"
           "folder it lies in (the game's own for a file in none), prints every fault found\n"
           "and exits with 1 when there is any.\n"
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
           "  --scene FILE      simulate: FILE in place of the level's scene (a tuned copy)\n"
           "  --jobs J          simulate: runs played at once (default $PIZZERIA_JOBS, else\n"
           "                    one per core); the results do not depend on it\n"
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

// Reads the arguments from left to right, so a repeated option takes its last valid value. Checks
// that involve two options wait until after the loop, which makes the order of the options
// irrelevant to them.
Options ParseOptions(int argc, char** argv) {
    Options options;
    int first = 1;
    if (argc > 1) {
        // A command is recognised only as the first argument; without one the command stays Play
        // and parsing starts at that same argument.
        const std::string command = argv[1];
        if (command == "simulate") {
            options.command = Command::Simulate;
            options.autoplay = true;
            // Set before the options are read, so an explicit --seconds still replaces it.
            options.seconds = 600.0;
            first = 2;
        } else if (command == "check-scene") {
            options.command = Command::CheckScene;
            first = 2;
        }
    }
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before the command's own rules, so help works with each command. Parsing goes on
        // afterwards and may still add errors.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (options.command == Command::CheckScene) {
            // Only a leading "--" marks an option here; any other text is kept as a file name, in
            // the order given.
            if (arg.rfind("--", 0) == 0) options.errors.push_back("check-scene takes files, not " + arg);
            else options.files.push_back(arg);
            continue;
        }
        // Takes the next argument and moves the loop's index past it, so it is not read again as
        // an option. It is taken whatever it looks like: "--seconds -3" hands over "-3", which the
        // range check then refuses.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                options.errors.push_back(arg + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // On a missing or bad value the target keeps what it had and only an error is added.
        auto real = [&](double& target, double minimum, double maximum) {
            if (auto text = value()) {
                std::string why;
                if (auto parsed = ParseReal(*text, minimum, maximum, why)) target = *parsed;
                else options.errors.push_back(arg + ": " + why);
            }
        };
        // Works for targets of different integer types. The maximum passed in must fit the target,
        // because the result is cast without another check; the limits for runs and jobs fit an
        // int.
        auto whole = [&](auto& target, std::uint64_t minimum, std::uint64_t maximum) {
            using Target = std::remove_reference_t<decltype(target)>;
            if (auto text = value()) {
                std::string why;
                if (auto parsed = ParseWhole(*text, minimum, maximum, why)) target = static_cast<Target>(*parsed);
                else options.errors.push_back(arg + ": " + why);
            }
        };
        // Options tied to one command test for it in their condition. Given with another command
        // they match nothing and end up as unknown.
        if (arg == "--seconds") {
            real(options.seconds, 0.0, MaxSeconds);
        } else if (arg == "--frame-delta") {
            // Below a tenth of a millisecond a run is all overhead; above a second the
            // physics and tweens no longer step as the game means them to.
            real(options.frameDelta, 1e-4, 1.0);
        } else if (arg == "--seed") {
            whole(options.seed, 0, std::numeric_limits<std::uint64_t>::max());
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
            // The lower limit of 0 lets the option state its own default, which is never to
            // reload.
            real(options.reloadSeconds, 0.0, MaxSeconds);
        } else if (arg == "--runs" && options.command == Command::Simulate) {
            // At least one run, which also keeps runs - 1 from going negative in the seed check
            // below.
            whole(options.runs, 1, MaxRuns);
        } else if (arg == "--jobs" && options.command == Command::Simulate) {
            // Zero is refused here because in Options it means that no number was given.
            whole(options.jobs, 1, MaxJobs);
        } else if (arg == "--scene" && options.command == Command::Simulate) {
            if (auto text = value()) options.sceneFile = *text;
        } else if (arg == "--assets") {
            if (auto text = value()) options.assetsFolder = *text;
        } else if (arg == "--level") {
            if (auto text = value()) {
                // Compares the exact text, so "01" is refused as well as "3".
                if (*text == "1" || *text == "2") options.level = *text == "1" ? 1 : 2;
                else options.errors.push_back("--level: the game has levels 1 and 2, not " + *text);
            }
        } else {
            // The value of an unknown option is not skipped: "--runs 5" without simulate reports
            // both "--runs" and "5".
            options.errors.push_back("unknown option: " + arg);
        }
    }
    // The runs use the seeds from seed to seed + runs - 1. Subtracting from the largest value
    // avoids the overflow that adding would cause: with 10 runs the last seed allowed is the
    // largest one minus 9.
    if (options.command == Command::Simulate &&
        options.seed > std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(options.runs - 1)) {
        options.errors.push_back("--seed: runs take the seeds from " + std::to_string(options.seed) +
                                 " up, one each, and " + std::to_string(options.runs) + " of them pass the largest seed");
    }
    // Not demanded along with --help, so that "simulate --help" gives no error.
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

// Tries each output by really opening it, and returns one message for each that fails. An empty
// result means every requested file could be opened at this moment. Folders made on the way are
// left in place.
std::vector<std::string> UnwritableOutputs(const Options& options) {
    std::vector<std::string> errors;
    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--report", options.reportPath},
                                       {"--plot", options.plotPath},
                                       {"--record", options.recordPath}}) {
        // An empty path means this output was not asked for.
        if (path.empty()) continue;
        // Missing folders are made, as the store makes its own. Opening is the only honest
        // test (permissions, read-only mounts, folders in the way); appending leaves an
        // existing file as it is, and a file made only for the test goes again.
        std::error_code ignored;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare file name has no parent, and there is nothing to make. A failure here is ignored
        // because the open below then fails too and gives the reason.
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
        // Must be asked before the open, which creates the file; afterwards there would be no
        // telling a new file from an old one.
        const bool existed = std::filesystem::exists(path, ignored);
        // Without O_TRUNC the contents of an existing file survive the test.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (file < 0) {
            errors.push_back(std::string(option) + ": cannot write to " + path + ": " + std::strerror(errno));
            continue;
        }
        ::close(file);
        // Removes only what this test created, so an earlier report or recording is never deleted.
        if (!existed) std::filesystem::remove(path, ignored);
    }
    return errors;
}
