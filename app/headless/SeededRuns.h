#pragma once
#include <functional>
#include <vector>

#include "HeadlessRun.h"

/// `runs` headless runs of `settings` with the seeds settings.seed, settings.seed + 1...,
/// their results in seed order. `runDone`, when set, hears of each run as it ends.
std::vector<HeadlessResult> PlaySeededRuns(const HeadlessSettings& settings, int runs,
                                           const engine::ComponentRegistry& registry,
                                           const std::function<void()>& runDone = {});
