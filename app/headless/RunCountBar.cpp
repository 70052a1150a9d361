/*
 * Rewrites one terminal line with the runs finished, the wall time and an estimate of the rest.
 */
#include "RunCountBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

RunCountBar::RunCountBar(int totalRuns) : total_(totalRuns), enabled_(isatty(STDERR_FILENO) == 1) {}

RunCountBar::~RunCountBar() { Clear(); }

// Resetting `drawn_` makes a second call print nothing and lets the next Show draw at once.
void RunCountBar::Clear() {
    if (drawn_) std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
}

void RunCountBar::Show(int done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The last run skips the interval, so the full bar is shown.
    if (drawn_ && done < total_ && now - lastDraw_ < RedrawInterval) return;
    lastDraw_ = now;
    drawn_ = true;
    const double part = total_ > 0 ? std::clamp(static_cast<double>(done) / total_, 0.0, 1.0) : 1.0;
    std::string bar(static_cast<std::size_t>(part * BarWidth), '#');
    bar.resize(BarWidth, '.');
    const double wall = std::chrono::duration<double>(now - start_).count();
    // Assumes the remaining runs keep the average pace: 3 of 12 done in 30 s leaves 30 * 9 / 3 =
    // 90 s.
    const double left = done > 0 ? wall * (total_ - done) / done : 0.0;
    std::fprintf(stderr, "\r\033[K[%s] %d/%d runs, %.0f s, about %.0f s left", bar.c_str(), done, total_, wall, left);
    std::fflush(stderr);
}
