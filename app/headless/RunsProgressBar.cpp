/*
 * Counts finished runs and redraws one terminal line from that count. SetNeeded and RunDone both
 * change the counts and then call Draw, which decides whether anything is printed.
 */
#include "RunsProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

RunsProgressBar::RunsProgressBar(const char* what) : what_(what), enabled_(isatty(STDERR_FILENO) == 1) {}

RunsProgressBar::~RunsProgressBar() {
    if (drawn_) std::fprintf(stderr, "\r\033[K");
}

void RunsProgressBar::SetNeeded(int runs) {
    // The total is kept at or above done_, here and in RunDone, so the filled share never passes
    // 1.
    needed_ = std::max(runs, done_);
    Draw();
}

void RunsProgressBar::RunDone() {
    ++done_;
    needed_ = std::max(needed_, done_);
    Draw();
}

void RunsProgressBar::Draw() {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (drawn_ && now - lastDraw_ < RedrawInterval) return;
    lastDraw_ = now;
    drawn_ = true;
    // With nothing needed the bar counts as full, which avoids dividing by zero. 7 of 20 runs give
    // 0.35 * 30 = 10.5, cut to 10 marks.
    const double done = needed_ > 0 ? static_cast<double>(done_) / needed_ : 1.0;
    std::string bar(static_cast<std::size_t>(done * BarWidth), '#');
    bar.resize(BarWidth, '.');
    std::fprintf(stderr, "\r\033[K%s [%s] %d of %d runs", what_, bar.c_str(), done_, needed_);
    std::fflush(stderr);
}
