// From launch to the first drawn frame of the home scene and of level 1, and the desktop
// program's peak memory, each over a few launches of the real program on a fresh profile:
// `pizzeria --window --level 1 --frames 120` (the level start through the home screen's
// buttons, then two seconds of play), told the launch time through PIZZERIA_LAUNCHED_AT so
// that it reports when each frame was on the screen. Software GL (LIBGL_ALWAYS_SOFTWARE);
// needs a display:
//   xvfb-run -a build/release/bench/startup/bench_startup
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
#include <string>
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
};

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reads the program's "startup: ..." lines; the rest of its output is let through.
Launch LaunchOnce(const std::filesystem::path& profile) {
    Launch launch;
    int out[2];
    if (pipe(out) != 0) {
        launch.failure = "no pipe";
        return launch;
    }
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
    env.emplace_back("LIBGL_ALWAYS_SOFTWARE=1");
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
        if (std::sscanf(line.c_str(), "startup: home drawn %lf ms", &ms) == 1) {
            launch.homeMs = ms;
            home = true;
        } else if (std::sscanf(line.c_str(), "startup: level %d drawn %lf ms", &level, &ms) == 2) {
            launch.levelMs = ms;
            levelSeen = true;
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

void Startup(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return state.SkipWithError("needs a display: run it under xvfb-run -a");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pizzeria-startup-" + std::to_string(getpid()));
    std::vector<double> home, level, rss;
    for (auto _ : state) {
        // A fresh profile each time: a first launch, as a new player's.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const Launch launch = LaunchOnce(folder / "prefs.sqlite3");
        if (!launch.ok) {
            std::filesystem::remove_all(folder);
            return state.SkipWithError(launch.failure.c_str());
        }
        state.SetIterationTime(launch.levelMs / 1000.0);
        home.push_back(launch.homeMs);
        level.push_back(launch.levelMs);
        rss.push_back(launch.peakRssMb);
    }
    std::filesystem::remove_all(folder);
    state.counters["home_ms"] = Median(home);
    state.counters["level1_ms"] = Median(level);
    state.counters["desktop_rss_MB"] = Median(rss);
}
BENCHMARK(Startup)->Iterations(Launches)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
