/*
 * Keeps rewriting one terminal line: Show returns to its start, erases it and prints the new
 * state, unless the last drawing is too recent.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar(double totalGameSeconds) : total_(totalGameSeconds), enabled_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    // Clears the line so that what is printed next starts on a clean one.
    if (drawn_) std::fprintf(stderr, "\r\033[K");
}

void ProgressBar::Show(double gameSeconds, int money, const std::string& doing) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The first call always draws, as `drawn_` is still false.
    if (drawn_ && now - lastDraw_ < RedrawInterval) return;
    lastDraw_ = now;
    drawn_ = true;
    // A total of zero counts as done, which avoids the division. Clamping keeps the bar 30 wide
    // when a run overshoots: half done gives 15 marks.
    const double done = total_ > 0.0 ? std::clamp(gameSeconds / total_, 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(done * BarWidth);
    const double wall = std::chrono::duration<double>(now - start_).count();
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(BarWidth, '.');
    std::fprintf(stderr, "\r\033[K[%s] %3.0f%% %.0f/%.0f s, %.0fx, money %d%s%s", bar.c_str(), done * 100.0,
                 gameSeconds, total_, wall > 0.0 ? gameSeconds / wall : 0.0, money, doing.empty() ? "" : ", ",
                 doing.c_str());
    std::fflush(stderr);
}
