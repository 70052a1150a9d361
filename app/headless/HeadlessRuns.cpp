/*
 * Plays a list of headless runs on several threads and returns the results in the order of the
 * list, whichever finishes first. Workers draw indexes from one shared counter, and each writes
 * only to the slot of the index it drew. The finish callback runs under a mutex, one call at a
 * time, on the thread that played the run.
 */
#include "HeadlessRuns.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

int DefaultJobCount(std::string& error) {
    if (const char* text = std::getenv("PIZZERIA_JOBS"); text && *text) {
        char* end = nullptr;
        const long jobs = std::strtol(text, &end, 10);
        // Text after the number, as in "4x", leaves `end` short of the terminator and is refused.
        // The 0 returned then tells failure from a real count.
        if (*end != '\0' || jobs < 1 || jobs > 4096) {
            error = std::string("PIZZERIA_JOBS must be a whole number of runs at once, at least 1, not '") + text + "'";
            return 0;
        }
        return static_cast<int>(jobs);
    }
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::vector<HeadlessSettings> SeededRuns(const HeadlessSettings& settings, int count) {
    std::vector<HeadlessSettings> runs(static_cast<std::size_t>(std::max(0, count)), settings);
    // Seeds follow one another: seed 7 with three runs gives 7, 8 and 9.
    for (std::size_t run = 0; run < runs.size(); ++run) runs[run].seed = settings.seed + run;
    return runs;
}

std::vector<HeadlessResult> PlayHeadlessRuns(const std::vector<HeadlessSettings>& runs,
                                             const engine::ComponentRegistry& registry, int jobs,
                                             const RunFinished& onFinished) {
    std::vector<HeadlessResult> results(runs.size());
    std::atomic<std::size_t> next{0};
    std::mutex finishing;
    // Each worker takes the next run not yet taken: runs of different lengths keep every
    // thread busy until the list is done.
    auto work = [&] {
        for (std::size_t index = next++; index < runs.size(); index = next++) {
            results[index] = PlayHeadless(runs[index], registry);
            if (onFinished) {
                std::lock_guard lock(finishing);
                onFinished(index, results[index]);
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(runs.size(), static_cast<std::size_t>(std::max(1, jobs)));
    // One run or one job is played on the calling thread, without starting another.
    if (threads <= 1) {
        work();
        return results;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    return results;
}
