/*
 * Searches for spot prices that make the median unlock times of seeded autoplays match the wanted
 * ones, then writes a copy of the scene with those prices. RunTuneCommand parses the arguments and
 * Tune checks the inputs before any run is played. Tune then drives PriceTuner, which asks for a
 * median through a callback into the Tuning object; that writes a trial scene, plays it and
 * measures the result. Full-length runs before and after the fitting supply the printed table and
 * the plot. A failed run leaves this path as a RunFailed exception, which Tune turns into an exit
 * code.
 */
#include "TuneCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PriceTuner.h"
#include "HeadlessRuns.h"
#include "RunCountBar.h"
#include "TunePlot.h"
#include "app/play/AssetFolder.h"
#include "app/tools/SceneFileWriter.h"
#include "app/tools/SpotPrices.h"
#include "engine/core/Log.h"
#include "engine/data/BuildList.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A search seldom needs more trial prices a spot than this; the progress bar's estimate.
constexpr int TrialsPerSpotEstimate = 8;
constexpr int MostRuns = 1000;
constexpr int MostJobs = 4096;
// Each pass refits every spot from the last pass's prices; three settle the levels we have.
constexpr int MostPasses = 3;
// One day, in seconds.
constexpr double LongestRun = 24.0 * 3600.0;

// The defaults stand for options that were not given. Level 0 and empty file names are not valid
// choices, which is how ParseTuneOptions notices that a required option is absent.
struct TuneOptions {
    int level = 0;
    std::string targetsFile;
    std::string outFile;
    std::string plotFile;
    std::string assetsFolder;
    /// The scene to start from; empty: the level's own.
    std::string sceneFile;
    int runs = 10;
    /// Runs played at once; 0: PIZZERIA_JOBS, else one per core.
    int jobs = 0;
    double seconds = 1800.0;
    std::uint64_t seed = 1;
};

/// A run that could not be played: the whole tuning stops.
struct RunFailed {
    std::string why;
};

// The whole text must be one number in range: "12x" stops at the x and is refused, as is a number
// too large for the type. `out` may have been written even when this returns false, so use it only
// after true.
bool ParseWhole(const std::string& text, long long low, long long high, long long& out) {
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), out);
    return failure == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// Takes any form strtod reads, so "1e3" is 1000 s. The end check refuses trailing text, and the
// finite check refuses "inf" and "nan". `out` is overwritten even on refusal, which does no harm
// here because the error stops the command.
bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out > 0.0 && out <= LongestRun;
}

// Fills `options` from the arguments after "tune"; the faults, each naming its option.
std::vector<std::string> ParseTuneOptions(const std::vector<std::string>& args, TuneOptions& options) {
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every option takes a value, so an argument with nothing after it is either an option
        // lacking its value or a stray word; the leading "--" tells which message fits.
        if (i + 1 >= args.size()) {
            errors.push_back(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unexpected argument: " + arg);
            continue;
        }
        // Stepping past the value here makes the loop's own increment land on the next option.
        const std::string& value = args[++i];
        long long whole = 0;
        if (arg == "--level") {
            if (ParseWhole(value, 1, 2, whole)) options.level = static_cast<int>(whole);
            else errors.push_back("--level: the game has levels 1 and 2, not \"" + value + "\"");
        } else if (arg == "--runs") {
            if (ParseWhole(value, 1, MostRuns, whole)) options.runs = static_cast<int>(whole);
            else errors.push_back("--runs: a whole number of runs from 1 to " + std::to_string(MostRuns) + ", not \"" + value + "\"");
        } else if (arg == "--jobs") {
            if (ParseWhole(value, 1, MostJobs, whole)) options.jobs = static_cast<int>(whole);
            else errors.push_back("--jobs: a whole number of runs at once from 1 to " + std::to_string(MostJobs) + ", not \"" + value + "\"");
        } else if (arg == "--seconds") {
            if (!ParseSeconds(value, options.seconds))
                errors.push_back("--seconds: game seconds above 0 and at most a day, not \"" + value + "\"");
        } else if (arg == "--seed") {
            // Seeds count up from this one, one a run, so that each stays an exact whole number.
            if (ParseWhole(value, 0, 1LL << 53, whole)) options.seed = static_cast<std::uint64_t>(whole);
            else errors.push_back("--seed: a whole number from 0 to 2^53, not \"" + value + "\"");
        } else if (arg == "--targets") {
            options.targetsFile = value;
        } else if (arg == "--out") {
            options.outFile = value;
        } else if (arg == "--plot") {
            options.plotFile = value;
        } else if (arg == "--assets") {
            options.assetsFolder = value;
        } else if (arg == "--scene") {
            options.sceneFile = value;
        } else {
            errors.push_back("unknown option: " + arg);
        }
    }
    // Checked after the loop, so that one call reports the missing options together with the bad
    // ones.
    if (options.level == 0) errors.push_back("tune needs --level 1 or --level 2");
    if (options.targetsFile.empty()) errors.push_back("tune needs --targets FILE");
    if (options.outFile.empty()) errors.push_back("tune needs --out SCENE.json");
    return errors;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::error_code failure;
    // Folders and other special files are refused before opening, because a stream can open some
    // of them and fail only on reading.
    if (!fs::is_regular_file(path, failure)) return false;
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    // For an empty file this sets the failure flag of `content` and not of `file`, so the function
    // still returns true with an empty text. The callers then refuse it as invalid JSON.
    content << file.rdbuf();
    text = content.str();
    return static_cast<bool>(file);
}

// Targets in the file's order; faults name the spot.
std::vector<UnlockTarget> ReadTargets(const std::string& file, std::vector<std::string>& errors) {
    std::string text;
    if (!ReadFile(file, text)) {
        errors.push_back("--targets: cannot read " + file);
        return {};
    }
    // With exceptions turned off, broken JSON gives a discarded value. That is not an object, so
    // the check below catches both bad syntax and a wrong top-level type.
    const Json document = Json::parse(text, nullptr, false);
    if (!document.is_object()) {
        errors.push_back(file + ": expected a JSON object of spot names and target seconds, {\"Spot Table1\": 90}");
        return {};
    }
    std::vector<UnlockTarget> targets;
    for (const auto& [spot, seconds] : document.items()) {
        // The type test must come first, because get<double>() throws on a string or a list.
        if (!seconds.is_number() || !std::isfinite(seconds.get<double>()) || seconds.get<double>() <= 0.0) {
            errors.push_back(file + ": \"" + spot + "\": the target must be game seconds above 0, not " + seconds.dump());
            continue;
        }
        targets.push_back({spot, seconds.get<double>()});
    }
    // An empty object would otherwise pass with nothing to do. When entries were refused, their
    // own messages already explain the empty list.
    if (targets.empty() && errors.empty()) errors.push_back(file + ": names no spot to tune");
    return targets;
}

// So that a full disk or a wrong folder is found before the runs, not after them.
bool CanWrite(const std::string& file) {
    // The probe is a neighbour of the file, so an output that already exists keeps its contents if
    // a later check fails.
    const std::string probe = file + ".tmp";
    const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary | std::ios::trunc));
    std::error_code ignored;
    fs::remove(probe, ignored);
    return written;
}

/// A folder of its own for the trial scenes, removed with them.
class TrialFolder {
public:
    TrialFolder() {
        std::string pattern = (fs::temp_directory_path() / "pizzeria-tune-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string. On failure path_ stays
        // empty, which is what Ready looks for, and the destructor then removes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TrialFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TrialFolder(const TrialFolder&) = delete;
    TrialFolder& operator=(const TrialFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Gives the first unlock of the spot in the run. The value for "not reached" has to be non-finite
// and sort after real times, because SpreadOf counts and orders on that basis.
double UnlockTime(const HeadlessResult& result, const std::string& spot) {
    for (const auto& unlock : result.report.totals.unlocks) {
        if (unlock.spot == spot) return unlock.gameSeconds;
    }
    return PriceTuner::NotReached;
}

// The median as simulate takes it (the middle run, the later one of an even count); not
// reached when fewer than half the runs unlock the spot.
TunedSpot::Spread SpreadOf(const std::vector<HeadlessResult>& results, const std::string& spot) {
    std::vector<double> times;
    // Every run gives an entry, reached or not, so times.size() is the number of runs. The results
    // must not be empty, since front() is read below.
    for (const HeadlessResult& result : results) times.push_back(UnlockTime(result, spot));
    std::sort(times.begin(), times.end());
    TunedSpot::Spread spread;
    spread.reached = static_cast<int>(std::count_if(times.begin(), times.end(), [](double t) { return std::isfinite(t); }));
    spread.fastest = times.front();
    // Runs that missed the spot sit at the end and pull the median with them. Of 10 runs this is
    // the sixth time, so with 4 reached it is NotReached.
    spread.median = times[times.size() / 2];
    // The last finite time: with 4 runs reached it is times[3], even though later entries exist.
    spread.slowest = spread.reached > 0 ? times[static_cast<std::size_t>(spread.reached) - 1] : PriceTuner::NotReached;
    return spread;
}

// Whole seconds for the table and messages, with a dash for a time that was not reached.
std::string Time(double seconds) {
    if (!std::isfinite(seconds)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", seconds);
    return text;
}

/// The tuning of one level: the scene as the designer wrote it, the runs and their bar.
class Tuning {
public:
    // `options` and `registry` are kept by reference and must outlive this object. The bar starts
    // with a total of 0 and gets a real estimate from Expect, which should therefore be called
    // before the first run.
    Tuning(const TuneOptions& options, int jobs, std::string assetsFolder, Json scene, std::string templateFolder,
           const engine::ComponentRegistry& registry)
        : options_(options), jobs_(jobs), scene_(std::move(scene)), templateFolder_(std::move(templateFolder)),
          registry_(registry), bar_(0) {
        // These settings are common to all the runs; Play copies them and fills in the scene, the
        // length and the stopping spot.
        settings_.assetsFolder = std::move(assetsFolder);
        settings_.level = options.level;
        settings_.autoplay = true;
        settings_.seed = options.seed;
        // The same starting profile as simulate gives level 2, so that unlock times from the two
        // commands can be compared.
        if (options.level == 2) {
            engine::PreferenceValue bought;
            bought.kind = engine::PreferenceValue::Kind::Int;
            bought.intValue = 1;
            settings_.startProfile.emplace_back("Lvl2Select", bought);
        }
    }

    // Ask before the first run: with an empty path Play would put its trial file in the working
    // directory.
    bool Ready() const { return !trials_.Path().empty(); }

    /// The runs of the whole run length with `prices`.
    std::vector<HeadlessResult> Simulate(const std::map<std::string, int>& prices) { return Play(prices, options_.seconds, ""); }

    // Runs are cut at `limit` and told to stop after `spot`, which keeps a trial shorter than a
    // full simulation. The result is not finite when the middle run did not get there in time.
    double MedianUnlock(const std::map<std::string, int>& prices, const std::string& spot, double limit) {
        return SpreadOf(Play(prices, limit, spot), spot).median;
    }

    /// Lowers the bar's estimate as spots get fitted: the runs still to come.
    void Expect(int trials) { bar_.SetTotal(runsDone_ + trials * options_.runs); }

    // Works on a copy, so scene_ stays as it was read and prices from one trial cannot leak into
    // the next.
    Json SceneWith(const std::map<std::string, int>& prices) const {
        Json scene = scene_;
        SpotPrices spots(scene, templateFolder_);
        for (const auto& [spot, price] : prices) spots.Write(spot, price);
        return scene;
    }

private:
    std::vector<HeadlessResult> Play(const std::map<std::string, int>& prices, double seconds, const std::string& stopSpot) {
        const std::string file = (fs::path(trials_.Path()) / "trial.json").string();
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the runs read it. Later trials overwrite the same file, which works because Play waits
        // for its runs before it returns.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << SceneWith(prices).dump();
        HeadlessSettings settings = settings_;
        settings.levelScene = file;
        settings.seconds = seconds;
        settings.stopAfterSpot = stopSpot;
        std::vector<HeadlessResult> results =
            PlayHeadlessRuns(SeededRuns(settings, options_.runs), registry_, jobs_, [this](std::size_t, const HeadlessResult&) {
                // The count goes on over all trials and is never reset, since Expect adds the runs
                // still to come to it. It has no lock, so the runner must not make two of these
                // calls at once.
                bar_.Show(++runsDone_);
            });
        for (const HeadlessResult& result : results) {
            // A median over fewer runs would steer the search wrongly, so one failed run ends the
            // tuning.
            if (!result.ok) throw RunFailed{result.failure};
        }
        return results;
    }

    const TuneOptions& options_;
    int jobs_;
    Json scene_;
    std::string templateFolder_;
    const engine::ComponentRegistry& registry_;
    HeadlessSettings settings_;
    TrialFolder trials_;
    RunCountBar bar_;
    int runsDone_ = 0;
};

// The two lists run in parallel: spots[i] holds the measured times of the spot in fits[i], so they
// must have the same length and order.
void PrintTable(const std::vector<PriceTuner::Fit>& fits, const std::vector<TunedSpot>& spots, int runs) {
    std::printf("\n%-20s %7s %7s %7s   %-22s %-22s\n", "spot", "target", "old", "new", "before: fastest median slowest",
                "after: fastest median slowest");
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const PriceTuner::Fit& fit = fits[i];
        const TunedSpot& spot = spots[i];
        std::printf("%-20s %7s %7d %7d   %8s %6s %6s (%d/%d)   %8s %6s %6s (%d/%d)%s\n", fit.spot.c_str(),
                    Time(fit.target).c_str(), fit.oldPrice, fit.newPrice, Time(spot.before.fastest).c_str(),
                    Time(spot.before.median).c_str(), Time(spot.before.slowest).c_str(), spot.before.reached, runs,
                    Time(spot.after.fastest).c_str(), Time(spot.after.median).c_str(), Time(spot.after.slowest).c_str(),
                    spot.after.reached, runs, fit.met ? "" : "  (not met)");
    }
    std::printf("(game seconds; (n/R): runs that unlocked the spot)\n");
    // The reasons come after the table because they are too long for its columns.
    for (const PriceTuner::Fit& fit : fits) {
        if (!fit.met) std::printf("%s: the target of %s s cannot be met: %s\n", fit.spot.c_str(), Time(fit.target).c_str(), fit.why.c_str());
    }
}

// Returns 2 when the input is refused, 1 when a run or a write fails and 0 when the scene is
// written, even if some targets were not met. Input errors are collected and shown together before
// any run starts.
int Tune(const TuneOptions& options, const engine::ComponentRegistry& registry) {
    std::vector<std::string> errors;
    const std::vector<UnlockTarget> targets = ReadTargets(options.targetsFile, errors);
    const std::string assets = FindAssetFolder(options.assetsFolder);
    engine::BuildList list;
    std::vector<engine::LoadError> listErrors;
    // Load is tried only with a folder in hand. The level indexes the list directly, so level 2
    // needs at least three scenes in it.
    if (assets.empty() || !engine::BuildList::Load((fs::path(assets) / engine::BuildList::FileName).string(), list, listErrors)) {
        errors.push_back("no asset folder with a build list" + (options.assetsFolder.empty() ? "" : " at " + options.assetsFolder));
    } else if (options.level >= static_cast<int>(list.scenes.size())) {
        errors.push_back("the build list of " + assets + " has no level " + std::to_string(options.level));
    }
    if (!CanWrite(options.outFile)) errors.push_back("--out: cannot write " + options.outFile);
    if (!options.plotFile.empty() && !CanWrite(options.plotFile)) errors.push_back("--plot: cannot write " + options.plotFile);
    // The list is indexed only when no error was found, as it may not have been loaded or may be
    // too short.
    const std::string levelFile =
        !options.sceneFile.empty() || !errors.empty() ? options.sceneFile : list.scenes[static_cast<std::size_t>(options.level)];
    std::error_code failure;
    // Compares the files and not their names, so a different path to the same scene is caught too.
    // An output that does not exist yet sets `failure` and counts as different.
    if (errors.empty() && fs::equivalent(options.outFile, levelFile, failure))
        errors.push_back("--out names the scene tuned from; the tuner writes a copy beside it");

    Json scene;
    std::map<std::string, int> prices;
    if (errors.empty()) {
        std::string text;
        // An unreadable file leaves `scene` null and broken JSON leaves it discarded; neither is
        // an object, so one message covers both.
        if (ReadFile(levelFile, text)) scene = Json::parse(text, nullptr, false);
        if (!scene.is_object()) errors.push_back("cannot read the scene " + levelFile);
        SpotPrices spots(scene, list.templateFolder);
        for (const UnlockTarget& target : targets) {
            std::string why;
            int price = 0;
            // Prices are looked up only in a usable scene. Otherwise every target would add a
            // message of its own to the one above.
            if (scene.is_object() && spots.Read(target.spot, price, why)) prices[target.spot] = price;
            else if (scene.is_object()) errors.push_back(options.targetsFile + ": " + why);
        }
    }
    if (!errors.empty()) {
        for (const std::string& error : errors) std::fprintf(stderr, "pizzeria: tune: %s\n", error.c_str());
        return 2;
    }

    std::string jobsError;
    const int jobs = options.jobs > 0 ? options.jobs : DefaultJobCount(jobsError);
    if (jobs == 0) {
        std::fprintf(stderr, "pizzeria: tune: %s\n", jobsError.c_str());
        return 2;
    }
    // A run's own story would drown the table; its warnings and errors still show.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    // The last seed is seed + runs - 1, so seed 5 with 10 runs plays 5 to 14.
    std::printf("tune: level %d, %zu spots, %d runs of up to %.0f s of game time, seeds %llu to %llu\n", options.level,
                targets.size(), options.runs, options.seconds, static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(options.seed + static_cast<std::uint64_t>(options.runs) - 1));
    Tuning tuning(options, jobs, assets, scene, list.templateFolder, registry);
    if (!tuning.Ready()) {
        std::fprintf(stderr, "pizzeria: tune: cannot make a folder for the trial scenes in %s\n", fs::temp_directory_path().c_str());
        return 1;
    }
    try {
        const int spotCount = static_cast<int>(targets.size());
        // The 2 stands for the full simulations before and after the fitting. Three spots give 2 +
        // 3 * 8 = 26 trials, or 260 runs at 10 a trial.
        tuning.Expect(2 + spotCount * TrialsPerSpotEstimate);
        // Measured once with the original prices and used as the "before" figures whichever pass
        // comes last.
        const std::vector<HeadlessResult> before = tuning.Simulate(prices);

        int fitted = 0;
        int trials = 0;
        PriceTuner tuner(
            [&](const std::map<std::string, int>& trial, const std::string& spot, double limit) {
                // Spots come earliest target first; each new one starts a fresh estimate.
                ++trials;
                // Adds the closing simulation, what is left for this spot and 8 trials for each
                // spot after it. In trial 3 of the first of three spots that is 1 + 5 + 16 = 22.
                // Past 8 trials the middle term stays at 1, so the estimate never drops below the
                // work at hand.
                tuning.Expect(1 + std::max(1, TrialsPerSpotEstimate - trials) + (spotCount - fitted - 1) * TrialsPerSpotEstimate);
                return tuning.MedianUnlock(trial, spot, limit);
            },
            options.seconds);
        std::vector<UnlockTarget> ordered = targets;
        // The stable sort keeps spots with equal targets in the order of the targets file, so the
        // same input is fitted in the same order.
        std::stable_sort(ordered.begin(), ordered.end(), [](const UnlockTarget& a, const UnlockTarget& b) { return a.seconds < b.seconds; });
        // `prices` moves on from pass to pass, so the original ones are set aside for the table.
        const std::map<std::string, int> oldPrices = prices;
        std::vector<PriceTuner::Fit> fits;
        std::vector<TunedSpot> spots;
        // A later spot's new price can move an earlier one's unlock (the cheaper of two
        // affordable spots is bought first), so the fit is repeated from the prices found
        // until a pass changes nothing or every target is met.
        for (int pass = 1; pass <= MostPasses; ++pass) {
            // Kept to notice a pass that changes nothing.
            const std::map<std::string, int> passStart = prices;
            fits.clear();
            fitted = 0;
            for (const UnlockTarget& target : ordered) {
                trials = 0;
                // One target is handed over at a time, so the answer holds one fit and front() is
                // that fit.
                fits.push_back(tuner.Tune({target}, prices).front());
                // Puts back the price from the scene, so that the table does not show one found in
                // an earlier pass as the old price.
                fits.back().oldPrice = oldPrices.at(target.spot);
                ++fitted;
            }
            tuning.Expect(1);
            // Fitting stops its runs at one spot, so only this full simulation shows how all the
            // new prices act together.
            const std::vector<HeadlessResult> after = tuning.Simulate(prices);
            spots.clear();
            bool allMet = true;
            for (PriceTuner::Fit& fit : fits) {
                TunedSpot spot{fit.spot, fit.target, SpreadOf(before, fit.spot), SpreadOf(after, fit.spot)};
                // The last word is the run with every price in place.
                if (fit.met && std::abs(spot.after.median - fit.target) > PriceTuner::Tolerance * fit.target) {
                    fit.met = false;
                    fit.why = "with every tuned price in place it unlocks at " + Time(spot.after.median) +
                              " s (the prices of the other spots move it)";
                }
                allMet = allMet && fit.met;
                spots.push_back(spot);
            }
            // Unchanged prices with the same seeds would lead to the same runs again, so another
            // pass could not help. Whichever way the loop ends, `fits` and `spots` describe its
            // last pass.
            if (allMet || prices == passStart) break;
            if (pass < MostPasses) std::printf("tune: pass %d met %d of %zu targets; fitting again from its prices\n", pass,
                                               static_cast<int>(std::count_if(fits.begin(), fits.end(), [](const PriceTuner::Fit& f) { return f.met; })),
                                               fits.size());
        }
        // Printed before the files are written, so the outcome of a long search is not lost if a
        // write fails.
        PrintTable(fits, spots, options.runs);

        if (!WriteCheckedScene(tuning.SceneWith(prices), options.outFile, assets, registry, "tune", std::cout)) return 1;
        std::printf("tune: wrote %s\n", options.outFile.c_str());
        if (!options.plotFile.empty()) {
            std::ofstream plot(options.plotFile, std::ios::binary | std::ios::trunc);
            plot << TunePlotSvg(spots, options.seconds);
            // Flushing here brings a write error to light while it can still be reported; the
            // stream's destructor would drop it silently.
            if (!plot.flush()) {
                std::fprintf(stderr, "pizzeria: tune: cannot write %s\n", options.plotFile.c_str());
                return 1;
            }
            std::printf("tune: plot in %s\n", options.plotFile.c_str());
        }
    } catch (const RunFailed& failed) {
        // The scene is written only after the last run, so a failed run leaves no tuned scene
        // behind.
        std::fprintf(stderr, "pizzeria: tune: a run failed: %s\n", failed.why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

const char* TuneCommandUsage() {
    return "usage: pizzeria tune --level N --targets FILE --out SCENE.json [--runs R] [--seconds S]\n"
           "                     [--seed K] [--jobs J] [--plot FILE] [--scene FILE] [--assets DIR]\n"
           "\n"
           "Fits the prices of the spots named in FILE ({\"Spot Table1\": 90, ...}: spot node names\n"
           "and wanted median unlock times in game seconds) over R seeded autoplays of up to S\n"
           "seconds (defaults 10 and 1800), earliest target first, and writes a copy of level N's\n"
           "scene with the new prices to SCENE.json (checked like every scene edit). Prints each\n"
           "spot's target, old and new price and its unlock times before and after; a target that\n"
           "cannot be met is said so and keeps its price. --plot draws them as SVG; --scene tunes\n"
           "FILE (a copy tuned before, say) in place of the level's own scene. Runs play J at once\n"
           "(default $PIZZERIA_JOBS, else one per core); the prices do not depend on it.\n";
}

// An empty result means the arguments are not for this command, which lets the caller tell that
// apart from an exit code.
std::optional<int> RunTuneCommand(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "tune") return std::nullopt;
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Help is looked for before parsing, so it works anywhere after "tune" and without the
    // required options. It goes to standard output with code 0, whereas the usage after an error
    // goes to standard error with code 2.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::printf("%s", TuneCommandUsage());
        return 0;
    }
    TuneOptions options;
    const std::vector<std::string> errors = ParseTuneOptions(args, options);
    if (!errors.empty()) {
        for (const std::string& error : errors) std::fprintf(stderr, "pizzeria: tune: %s\n", error.c_str());
        std::fprintf(stderr, "%s", TuneCommandUsage());
        return 2;
    }
    engine::ComponentRegistry registry;
    // The components must be registered before Tune, which passes the registry to the runs and to
    // the writing of the scene.
    RegisterGameComponents(registry);
    return Tune(options, registry);
}
