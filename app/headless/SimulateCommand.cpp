/*
 * Plays one level many times with seeds that count up and prints how unlock times, money and
 * customers spread over the runs. The options become one settings object, which is copied per seed
 * and handed to the parallel runner. A callback prints a line per run while they play, and the
 * results are then gathered into lists of values that SpreadOf reduces to three figures for the
 * tables. The tables appear only when no run failed.
 */
#include "SimulateCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessRun.h"
#include "HeadlessRuns.h"
#include "RunCountBar.h"
#include "app/play/AssetFolder.h"
#include "engine/core/Log.h"

namespace {

struct Spread {
    double fastest = 0.0;
    double median = 0.0;
    double slowest = 0.0;
};

// Takes a copy because it sorts. The list must hold at least one value, since front() and back()
// of an empty one are undefined. The median is the element at size / 2, so 10 values give the
// sixth smallest and 5 give the third.
Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// A failed run goes to standard error and a finished one to standard output, so redirected output
// holds only real results.
void PrintRun(std::uint64_t seed, const HeadlessResult& result) {
    const auto shown = static_cast<unsigned long long>(seed);
    if (!result.ok) {
        std::fprintf(stderr, "pizzeria: simulate, seed %llu: %s\n", shown, result.failure.c_str());
        return;
    }
    std::printf("  seed %llu: %zu unlocks, %d customers served, total %d, %.0fx real time\n", shown,
                result.report.totals.unlocks.size(), result.report.totals.customersServed, result.report.finalTotal,
                result.report.speedup);
}

}  // namespace

// Returns 2 for a missing scene file or an unusable job count, 1 for a missing asset folder or a
// failed run, and 0 once the tables are printed.
int RunSimulateCommand(const Options& options, const engine::ComponentRegistry& registry) {
    // A run's own story would drown the table; its warnings and errors still show.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    HeadlessSettings settings;
    settings.assetsFolder = FindAssetFolder(options.assetsFolder);
    if (settings.assetsFolder.empty()) {
        std::fprintf(stderr, "pizzeria: no asset folder with a build list\n");
        return 1;
    }
    settings.frameDelta = options.frameDelta;
    settings.seconds = options.seconds;
    settings.level = options.level;
    settings.seed = options.seed;  // the first run's; SeededRuns counts up from it
    if (!options.sceneFile.empty()) {
        std::error_code failure;
        // The error_code form reports a path that cannot be examined as "not a regular file" and
        // does not throw.
        if (!std::filesystem::is_regular_file(options.sceneFile, failure)) {
            std::fprintf(stderr, "pizzeria: --scene: no scene file %s\n", options.sceneFile.c_str());
            return 2;
        }
        settings.levelScene = std::filesystem::absolute(options.sceneFile, failure).string();
    }
    settings.autoplay = true;
    if (options.level == 2) {
        engine::PreferenceValue bought;
        bought.kind = engine::PreferenceValue::Kind::Int;
        bought.intValue = 1;
        settings.startProfile.emplace_back("Lvl2Select", bought);
    }
    std::string jobsError;
    // A job count given as an option wins over the default. A default of 0 means it could not be
    // worked out, and jobsError then holds the reason.
    const int jobs = options.jobs > 0 ? options.jobs : DefaultJobCount(jobsError);
    if (jobs == 0) {
        std::fprintf(stderr, "pizzeria: %s\n", jobsError.c_str());
        return 2;
    }
    // At least one run is a precondition from here on: runs.back() is read below, and SpreadOf is
    // later given one value per run.
    const std::vector<HeadlessSettings> runs = SeededRuns(settings, options.runs);
    if (!settings.levelScene.empty())
        std::printf("simulate: %s in place of level %d's scene\n", settings.levelScene.c_str(), options.level);
    std::printf("simulate: level %d, %d runs of %.0f s of game time, seeds %llu to %llu, %d at once\n", options.level,
                options.runs, options.seconds, static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(runs.back().seed), std::min(jobs, options.runs));
    // Pushes the heading out before the runs begin, so that it does not wait in a buffer when the
    // output goes to a pipe or a file.
    std::fflush(stdout);

    // Each run's line is printed in seed order as soon as every earlier run is done too, so
    // that the output is the same however many runs play at once.
    std::optional<RunCountBar> bar;
    if (!options.quiet) bar.emplace(options.runs);
    // A null pointer marks a run that has not ended. The pointers are kept after the callback
    // returns, so the runner must leave each result where it is until the runs before it are
    // printed.
    std::vector<const HeadlessResult*> finished(runs.size(), nullptr);
    std::size_t printed = 0;
    int done = 0;
    const auto onFinished = [&](std::size_t index, const HeadlessResult& result) {
        finished[index] = &result;
        ++done;
        if (bar) bar->Clear();
        for (; printed < finished.size() && finished[printed]; ++printed) PrintRun(runs[printed].seed, *finished[printed]);
        std::fflush(stdout);
        if (bar) bar->Show(done);
    };
    const std::vector<HeadlessResult> results = PlayHeadlessRuns(runs, registry, jobs, onFinished);
    // The bar goes away before the tables are printed.
    bar.reset();

    // An unlock is known by its reward type and how many of that type came before it in
    // the run: "Table1", then "Table1 #2".
    std::map<std::string, std::vector<double>> unlockTimes;
    std::vector<double> finals;
    std::vector<double> customers;
    std::vector<double> deliveries;
    std::vector<double> interstitials;
    bool failed = false;
    for (const HeadlessResult& result : results) {
        if (!result.ok) {
            // One failed run is enough to drop the tables, because a spread over fewer runs than
            // asked for would mislead.
            failed = true;
            continue;
        }
        std::map<std::string, int> seen;
        for (const auto& unlock : result.report.totals.unlocks) {
            const int count = ++seen[unlock.rewardType];
            const std::string name = count == 1 ? unlock.rewardType : unlock.rewardType + " #" + std::to_string(count);
            // A run that never reached the unlock adds nothing here, so the list may be shorter
            // than the number of runs. The spread then covers only the runs that got there: with 4
            // of 10 the median is the third of those four times.
            unlockTimes[name].push_back(unlock.gameSeconds);
        }
        finals.push_back(result.report.finalTotal);
        customers.push_back(result.report.totals.customersServed);
        deliveries.push_back(result.report.totals.deliveriesPaid);
        interstitials.push_back(result.report.totals.interstitialAdsShown);
    }
    if (failed) return 1;

    struct Row {
        std::string name;
        int reached;
        Spread spread;
    };
    std::vector<Row> rows;
    // A name enters the map only together with its first time, so SpreadOf never gets an empty
    // list here.
    for (const auto& [name, times] : unlockTimes) rows.push_back({name, static_cast<int>(times.size()), SpreadOf(times)});
    // Ordering by median makes the table read roughly in the order a player meets the unlocks.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.spread.median < b.spread.median; });
    std::printf("\n%-16s %8s %9s %9s %9s   (game seconds)\n", "unlock", "reached", "fastest", "median", "slowest");
    for (const Row& row : rows) {
        std::printf("%-16s %4d/%-3d %9.1f %9.1f %9.1f\n", row.name.c_str(), row.reached, options.runs, row.spread.fastest,
                    row.spread.median, row.spread.slowest);
    }
    const Spread total = SpreadOf(finals);
    const Spread served = SpreadOf(customers);
    std::printf("\n%-16s %8s %9s %9s %9s\n", "per run", "", "lowest", "median", "highest");
    std::printf("%-16s %8s %9.0f %9.0f %9.0f\n", "final total", "", total.fastest, total.median, total.slowest);
    std::printf("%-16s %8s %9.0f %9.0f %9.0f\n", "customers served", "", served.fastest, served.median, served.slowest);
    // The pairs hold references, so the value lists are not copied for the loop.
    for (const auto& [name, values] : {std::pair<const char*, const std::vector<double>&>{"deliveries paid", deliveries},
                                       {"interstitials", interstitials}}) {
        const Spread spread = SpreadOf(values);
        std::printf("%-16s %8s %9.0f %9.0f %9.0f\n", name, "", spread.fastest, spread.median, spread.slowest);
    }
    return 0;
}
