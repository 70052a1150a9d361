#pragma once
#include <functional>
#include <vector>

#include "HeadlessRun.h"

/// `runs` headless runs of `settings` with the seeds settings.seed, settings.seed + 1...,
/// their results in seed order, played at once on every core (PIZZERIA_JOBS caps them).
/// `runDone`, when set, hears of each run as it ends, never from two threads at once.
std::vector<HeadlessResult> PlaySeededRuns(const HeadlessSettings& settings, int runs,
                                           const engine::ComponentRegistry& registry,
                                           const std::function<void()>& runDone = {});
