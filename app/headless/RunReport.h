#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/PlayLedger.h"

/// The money total and what the world holds at one moment of game time.
struct RunSample {
    double gameSeconds = 0.0;
    int total = 0;
    int nodes = 0;
    int tasks = 0;
    int tweens = 0;
};

/// What a headless run did. Everything but the wall-clock figures (wall time, speed-up,
/// frame costs) follows from the build, the seed, the starting profile and the input, so
/// a replay gives the same report apart from those.
struct RunReport {
    int level = 0;
    std::uint64_t seed = 1;
    double frameDelta = 1.0 / 60.0;
    std::string scene;
    double gameSeconds = 0.0;
    std::uint64_t frames = 0;
    int startTotal = 0;
    int finalTotal = 0;
    PlayTotals totals;
    /// Once every game second, from the first frame.
    std::vector<RunSample> samples;
    int logWarnings = 0;
    int logErrors = 0;
    int liveNodes = 0;
    /// Game time of play with the chef outside the part of the screen that shows the level.
    double playerOffscreenSeconds = 0.0;

    // Measured on this machine.
    double wallSeconds = 0.0;
    double speedup = 0.0;  ///< game time over wall time
    double frameMicrosMedian = 0.0;
    double frameMicrosP99 = 0.0;

    /// The report as a JSON object (see docs/headless.md for the fields); with
    /// `machineFigures` false the wall-clock fields are left out, which makes two reports
    /// of the same run comparable byte for byte.
    std::string ToJson(bool machineFigures = true) const;
    /// A few lines for a person: times, money, what was made and served, each unlock.
    void PrintSummary(std::FILE* out) const;
};
