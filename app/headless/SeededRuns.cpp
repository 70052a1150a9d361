#include "SeededRuns.h"

#include <cstdint>

std::vector<HeadlessResult> PlaySeededRuns(const HeadlessSettings& settings, int runs,
                                           const engine::ComponentRegistry& registry,
                                           const std::function<void()>& runDone) {
    std::vector<HeadlessResult> results;
    results.reserve(static_cast<std::size_t>(runs));
    HeadlessSettings run = settings;
    for (int i = 0; i < runs; ++i) {
        run.seed = settings.seed + static_cast<std::uint64_t>(i);
        results.push_back(PlayHeadless(run, registry));
        if (runDone) runDone();
    }
    return results;
}
