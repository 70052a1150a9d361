#pragma once
#include <functional>
#include <string>
#include <vector>

#include "HeadlessRun.h"

/// How many runs play at once when nothing else is asked: PIZZERIA_JOBS when it is set,
/// else every core of the machine. Returns 0 and says why in `error` when PIZZERIA_JOBS
/// is not a whole number of at least 1.
int DefaultJobCount(std::string& error);

/// `count` runs of `settings` with the seeds settings.seed, settings.seed + 1, ...
std::vector<HeadlessSettings> SeededRuns(const HeadlessSettings& settings, int count);

/// Called once per finished run with its index in the list and its result, from whichever
/// thread played it; calls never overlap, so the callee needs no lock of its own.
using RunFinished = std::function<void(std::size_t index, const HeadlessResult& result)>;

/// Plays every run of `runs` as PlayHeadless plays it alone, on up to `jobs` threads at
/// once (1: one after the other on the calling thread), and returns the results in the
/// order of `runs`. Each game keeps its own generator, singletons and log listeners on
/// its thread, so a run's result does not depend on what plays beside it: everything but
/// the wall-clock figures is the same as a serial run's. The settings' progress bar, story
/// and recording pointers are the caller's business (a bar per run makes no sense here).
std::vector<HeadlessResult> PlayHeadlessRuns(const std::vector<HeadlessSettings>& runs,
                                             const engine::ComponentRegistry& registry, int jobs,
                                             const RunFinished& onFinished = {});
