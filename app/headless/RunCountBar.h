#pragma once
#include <chrono>

/// A one-line progress bar on standard error for many runs at once: runs done out of all,
/// wall time so far and the time left at this pace, redrawn at most ten times a wall
/// second. Draws nothing unless standard error is a terminal. The total may be an estimate
/// that its owner corrects as it learns more (a search that ends early).
class RunCountBar {
public:
    explicit RunCountBar(int totalRuns);
    ~RunCountBar();
    RunCountBar(const RunCountBar&) = delete;
    RunCountBar& operator=(const RunCountBar&) = delete;

    /// Draws the bar with `done` runs finished (always drawn when every run is done).
    void Show(int done);
    /// Corrects the number of runs expected in all.
    void SetTotal(int totalRuns) { total_ = totalRuns; }
    /// Takes the bar off its line, so that a line printed next starts clean; the next
    /// Show draws it again.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;

    int total_;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
};
