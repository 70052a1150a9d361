#pragma once
#include <chrono>

/// A one-line count of seeded runs on standard error, redrawn at most ten times a wall
/// second: runs done of the runs needed, which a search may only estimate (the estimate
/// is lowered as the search finds out). Draws nothing unless standard error is a terminal.
class RunsProgressBar {
public:
    explicit RunsProgressBar(const char* what);
    ~RunsProgressBar();
    RunsProgressBar(const RunsProgressBar&) = delete;
    RunsProgressBar& operator=(const RunsProgressBar&) = delete;

    void SetNeeded(int runs);
    void RunDone();

private:
    using Clock = std::chrono::steady_clock;
    void Draw();

    const char* what_;
    int done_ = 0;
    int needed_ = 0;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point lastDraw_{};
};
