#include "SeededRuns.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "HeadlessRuns.h"

std::vector<HeadlessResult> PlaySeededRuns(const HeadlessSettings& settings, int runs,
                                           const engine::ComponentRegistry& registry,
                                           const std::function<void()>& runDone) {
    std::vector<HeadlessSettings> seeded(static_cast<std::size_t>(std::max(runs, 0)), settings);
    for (std::size_t i = 0; i < seeded.size(); ++i) seeded[i].seed = settings.seed + static_cast<std::uint64_t>(i);
    // On every core, as simulate plays them; the results are the same as one after another.
    // A PIZZERIA_JOBS that is not a number is simulate's to report; here it means one.
    std::string unused;
    const int jobs = std::max(1, DefaultJobCount(unused));
    RunFinished finished;
    if (runDone) finished = [&runDone](std::size_t, const HeadlessResult&) { runDone(); };
    return PlayHeadlessRuns(seeded, registry, jobs, finished);
}
