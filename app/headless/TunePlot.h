#pragma once
#include <string>
#include <vector>

/// One spot of a tuning: its target and the spread of its unlock times over the runs
/// before and after; infinity stands for "not unlocked within the run" (for a median:
/// not in half the runs).
struct TunedSpot {
    struct Spread {
        int reached = 0;
        double fastest = 0.0;
        double median = 0.0;
        double slowest = 0.0;
    };
    std::string spot;
    double target = 0.0;
    Spread before;
    Spread after;
};

/// Draws each spot's median unlock time before (hollow) and after (filled) tuning against
/// its target (a tick), with the fastest-to-slowest spread as a line, on one game-time axis
/// of `runSeconds`, as an SVG picture. Returns the document.
std::string TunePlotSvg(const std::vector<TunedSpot>& spots, double runSeconds);
