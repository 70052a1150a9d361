/*
 * Start stores a launch reading and the other calls measure against it; until then Milliseconds
 * gives 0 and Mark prints nothing. FromEnvironment only parses the variable, so its result still
 * has to be handed to Start.
 */
#include "engine/core/StartupClock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

std::int64_t launchedAt = 0;

std::int64_t NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void StartupClock::Start(std::int64_t launchedAtNanoseconds) { launchedAt = launchedAtNanoseconds; }

bool StartupClock::Started() { return launchedAt > 0; }

double StartupClock::Milliseconds() {
    return Started() ? static_cast<double>(NowNanoseconds() - launchedAt) / 1e6 : 0.0;
}

void StartupClock::Mark(const char* stage) {
    if (!Started()) return;
    std::printf("startup: %s %.1f ms\n", stage, Milliseconds());
}

std::optional<std::int64_t> StartupClock::FromEnvironment() {
    const char* text = std::getenv("PIZZERIA_LAUNCHED_AT");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const long long nanoseconds = std::strtoll(text, &end, 10);
    // Trailing characters refuse the whole value: "12ms" stops at the m. Zero is refused too,
    // because Started takes it for not started.
    if (*end != '\0' || nanoseconds <= 0) return std::nullopt;
    return nanoseconds;
}

}  // namespace engine
