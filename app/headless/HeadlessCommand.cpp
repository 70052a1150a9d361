/*
 * Turns the command line's options into the settings of one headless run, plays it and writes out
 * what was asked for. A missing asset folder or an unreadable replay ends the command with status
 * 1 before anything is played. After the run, a failure to write one file does not keep the others
 * from being tried, but it does decide the exit status.
 */
#include "HeadlessCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "HeadlessRun.h"
#include "MoneyPlot.h"
#include "app/play/AssetFolder.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferencePath.h"

namespace {

bool WriteText(const std::string& path, const std::string& text, const char* what) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffered text, so the test below also catches a disk that filled up, not
    // just a file that could not be opened.
    file.close();
    if (file) return true;
    std::fprintf(stderr, "pizzeria: cannot write the %s to %s\n", what, path.c_str());
    return false;
}

}  // namespace

std::string ProfileStorePath(const std::string& profile) {
    std::error_code ignored;
    // The error code overload keeps a path that cannot be examined from throwing; it then counts
    // as not being a folder.
    if (!profile.empty() && std::filesystem::is_directory(profile, ignored)) {
        return (std::filesystem::path(profile) / "prefs.sqlite3").string();
    }
    return engine::ResolvePreferencePath(profile);
}

int RunHeadlessCommand(const Options& options, const engine::ComponentRegistry& registry, HeadlessStore store) {
    if (options.quiet) engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    HeadlessSettings settings;
    settings.assetsFolder = FindAssetFolder(options.assetsFolder);
    if (settings.assetsFolder.empty()) {
        std::fprintf(stderr, "pizzeria: no asset folder with a build list%s%s\n", options.assetsFolder.empty() ? "" : " at ",
                     options.assetsFolder.c_str());
        return 1;
    }
    // The settings hold only a pointer to this recording, and to `record` below, so both must live
    // until PlayHeadless has returned.
    InputRecording replay;
    if (!options.replayPath.empty()) {
        if (std::string error; !InputRecording::Read(options.replayPath, replay, error)) {
            std::fprintf(stderr, "pizzeria: --replay: %s\n", error.c_str());
            return 1;
        }
        settings.replay = &replay;
    } else if (store == HeadlessStore::Profile) {
        // In the other cases the path stays empty: a replay gets a store of its own in
        // PlayHeadless, and a Memory run keeps its profile in memory.
        settings.prefsPath = ProfileStorePath(options.prefsPath);
    }
    settings.seed = options.seed;
    settings.frameDelta = options.frameDelta;
    settings.seconds = options.seconds;
    settings.level = options.level;
    settings.autoplay = options.autoplay;
    settings.realtime = options.realtime;
    settings.reloadSeconds = options.reloadSeconds;
    settings.story = !options.quiet;
    settings.progress = !options.quiet;
    InputRecording record;
    if (!options.recordPath.empty()) settings.record = &record;

    if (!options.quiet) {
        if (settings.replay) {
            std::printf("pizzeria, headless: replaying %s (%llu frames, seed %llu)\n", options.replayPath.c_str(),
                        static_cast<unsigned long long>(replay.frames), static_cast<unsigned long long>(replay.seed));
        } else {
            std::printf("pizzeria, headless: %.2f s of game time at %.4f s per frame, seed %llu%s\n", options.seconds,
                        options.frameDelta, static_cast<unsigned long long>(options.seed),
                        options.autoplay ? ", autoplay" : "");
            std::printf("store: %s\n", settings.prefsPath.empty() ? "memory only" : settings.prefsPath.c_str());
        }
        std::printf("assets: %s\n", settings.assetsFolder.c_str());
    }
    const HeadlessResult result = PlayHeadless(settings, registry);
    if (!result.ok) {
        std::fprintf(stderr, "pizzeria: %s\n", result.failure.c_str());
        return 1;
    }
    if (!options.quiet) result.report.PrintSummary(stdout);
    bool written = true;
    // `&=` still evaluates its right side when `written` is already false, so a failed report does
    // not stop the plot.
    if (!options.reportPath.empty()) written &= WriteText(options.reportPath, result.report.ToJson(), "report");
    if (!options.plotPath.empty()) written &= WriteText(options.plotPath, MoneyPlotSvg(result.report), "plot");
    if (!options.recordPath.empty()) {
        if (std::string error; !record.Write(options.recordPath, error)) {
            std::fprintf(stderr, "pizzeria: --record: %s\n", error.c_str());
            written = false;
        }
    }
    // Tested last, so that the report, plot and recording are on disk even when the progress was
    // lost.
    if (!result.progressSaved) {
        std::fprintf(stderr, "pizzeria: the run's last progress could not be saved to %s (see the log)\n",
                     settings.prefsPath.c_str());
        return 1;
    }
    return written ? 0 : 1;
}
