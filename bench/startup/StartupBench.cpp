// From launch to the first drawn frame of the home scene and of level 1, and the desktop
// program's peak memory, each over a few launches of the real program on a fresh profile:
// `pizzeria --window --level 1 --frames 120` (the level start through the home screen's
// buttons, then two seconds of play), told the launch time through PIZZERIA_LAUNCHED_AT so
// that it reports when each frame was on the screen. Software GL (LIBGL_ALWAYS_SOFTWARE);
// needs a display:
//   xvfb-run -a build/release/bench/startup/bench_startup
// `Startup` leaves the GL driver's shader cache as the machine has it (warm after any
// earlier launch: a player's second launch); `ColdShaderCacheStartup` gives every launch
// an empty one (a player's very first launch, when the driver compiles every shader).
// Each prints, beside its counters, the median time of every stage the program reports.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

constexpr int Launches = 5;

struct Launch {
    bool ok = false;
    std::string failure;
    double homeMs = 0.0;
    double levelMs = 0.0;
    double peakRssMb = 0.0;
    double anonymousMb = 0.0;
    double filesMb = 0.0;
    /// The program's stages in the order it reported them, milliseconds from the launch.
    std::vector<std::pair<std::string, double>> stages;
};

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// "startup: <stage> <ms> ms": a stage the program finished.
bool ReadStage(const std::string& line, std::pair<std::string, double>& stage) {
    const std::string head = "startup: ";
    if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + 4 || line.compare(line.size() - 3, 3, " ms") != 0)
        return false;
    const std::string body = line.substr(head.size(), line.size() - head.size() - 3);
    const std::size_t space = body.rfind(' ');
    if (space == std::string::npos) return false;
    char* end = nullptr;
    stage.second = std::strtod(body.c_str() + space + 1, &end);
    stage.first = body.substr(0, space);
    return end && *end == '\0' && !stage.first.empty();
}

// Reads the program's "startup: ..." lines; the rest of its output is let through.
Launch LaunchOnce(const std::filesystem::path& profile, const std::filesystem::path& shaderCache) {
    Launch launch;
    int out[2];
    if (pipe(out) != 0) {
        launch.failure = "no pipe";
        return launch;
    }
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
    env.emplace_back("LIBGL_ALWAYS_SOFTWARE=1");
    if (!shaderCache.empty()) env.emplace_back("MESA_SHADER_CACHE_DIR=" + shaderCache.string());
    const std::string profileArg = profile.string();
    std::vector<std::string> args = {PIZZERIA_PROGRAM, "--window", "--level", "1", "--frames", "120",
                                     "--profile", profileArg};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The launch time goes last, as close to the spawn as it can be.
    env.emplace_back("PIZZERIA_LAUNCHED_AT=" + std::to_string(MonotonicNanoseconds()));
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        launch.failure = std::string("cannot start ") + PIZZERIA_PROGRAM;
        return launch;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    launch.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    int level = 0;
    bool home = false, levelSeen = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        double ms = 0.0;
        std::pair<std::string, double> stage;
        if (std::sscanf(line.c_str(), "startup: home drawn %lf ms", &ms) == 1) {
            launch.homeMs = ms;
            home = true;
            launch.stages.emplace_back("home drawn", ms);
        } else if (std::sscanf(line.c_str(), "startup: level %d drawn %lf ms", &level, &ms) == 2) {
            launch.levelMs = ms;
            levelSeen = true;
            launch.stages.emplace_back("level drawn", ms);
        } else if (std::sscanf(line.c_str(), "startup: memory at the end %lf MB anonymous, %lf MB of files",
                               &launch.anonymousMb, &launch.filesMb) == 2) {
        } else if (ReadStage(line, stage)) {
            launch.stages.push_back(stage);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        launch.failure = "the program failed (is there a display? run under xvfb-run -a):\n" + text;
    } else if (!home || !levelSeen) {
        launch.failure = "the program did not report its frames:\n" + text;
    } else {
        launch.ok = true;
    }
    return launch;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the time goes: each stage's median over the launches, in the order of the first.
void PrintStages(const char* name, const std::vector<Launch>& launches) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> times;
    for (const Launch& launch : launches) {
        for (const auto& [stage, ms] : launch.stages) {
            if (times.find(stage) == times.end()) order.push_back(stage);
            times[stage].push_back(ms);
        }
    }
    std::fprintf(stderr, "%s, median of %zu launches, ms from the launch:\n", name, launches.size());
    double previous = 0.0;
    for (const std::string& stage : order) {
        const double at = Median(times[stage]);
        std::fprintf(stderr, "  %-34s %7.1f  (+%.1f)\n", stage.c_str(), at, at - previous);
        previous = at;
    }
}

void Measure(benchmark::State& state, bool coldShaderCache, const char* name) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return state.SkipWithError("needs a display: run it under xvfb-run -a");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pizzeria-startup-" + std::to_string(getpid()));
    std::vector<Launch> launches;
    for (auto _ : state) {
        // A fresh profile each time: a first launch, as a new player's.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const Launch launch = LaunchOnce(folder / "prefs.sqlite3", coldShaderCache ? folder / "shader-cache" : "");
        if (!launch.ok) {
            std::filesystem::remove_all(folder);
            return state.SkipWithError(launch.failure.c_str());
        }
        state.SetIterationTime(launch.levelMs / 1000.0);
        launches.push_back(launch);
    }
    std::filesystem::remove_all(folder);
    const auto median = [&launches](double Launch::*figure) {
        std::vector<double> values;
        for (const Launch& launch : launches) values.push_back(launch.*figure);
        return Median(values);
    };
    state.counters["home_ms"] = median(&Launch::homeMs);
    state.counters["level1_ms"] = median(&Launch::levelMs);
    state.counters["desktop_rss_MB"] = median(&Launch::peakRssMb);
    // At the end of the run: the process's own (anonymous) pages apart from the files'
    // (most of them the GL driver's libraries, shared with other processes).
    state.counters["anonymous_MB"] = median(&Launch::anonymousMb);
    state.counters["files_MB"] = median(&Launch::filesMb);
    PrintStages(name, launches);
}

void Startup(benchmark::State& state) { Measure(state, false, "Startup"); }
BENCHMARK(Startup)->Iterations(Launches)->UseManualTime()->Unit(benchmark::kMillisecond);

void ColdShaderCacheStartup(benchmark::State& state) { Measure(state, true, "ColdShaderCacheStartup"); }
BENCHMARK(ColdShaderCacheStartup)->Iterations(Launches)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
