#pragma once
#include <chrono>
#include <string>

/// A one-line progress bar on standard error, redrawn at most ten times a wall second:
/// game time done, speed, money and what the player is doing. Draws nothing unless
/// standard error is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(double totalGameSeconds);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(double gameSeconds, int money, const std::string& doing);

private:
    using Clock = std::chrono::steady_clock;

    double total_;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
};
