/*
 * Checks when posted work runs, on which thread and in what order. The queue does nothing by
 * itself: RunPending takes the game and real time of a frame, runs what is due and returns how
 * many items ran. Work may be posted plainly or with a delay on either clock, and a delay counts
 * from the times of the latest frame.
 */
#include "engine/platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Clock = MainThreadQueue::Clock;

TEST(MainThreadQueue, WorkPostedFromWorkerThreadsRunsOnTheMainThreadInEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> workers;
    std::vector<std::pair<int, int>> ran;
    bool allOnMain = true;
    const auto mainThread = std::this_thread::get_id();
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop changes `t` while the workers
        // run.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.Post([&, t, i] {
                    // `allOnMain` and `ran` need no lock: the workers only post, and the posted
                    // work touches them later on the thread that calls RunPending.
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before RunPending";

    EXPECT_EQ(queue.RunPending(0.0, 0.0), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_TRUE(allOnMain);
    std::vector<int> next(kThreads, 0);
    // Each thread's numbers must come out as 0, 1, 2 and so on, while the threads may be
    // interleaved in any way.
    for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++) << "thread " << t;
}

TEST(MainThreadQueue, DelayedWorkRunsOnceItsOwnClockHasAdvancedByTheDelay) {
    MainThreadQueue queue;
    // Sets the starting point, so the two delays of 1 s fall due at game time 11 and real time
    // 101.
    queue.RunPending(10.0, 100.0);
    std::vector<std::string> ran;
    queue.PostAfter(1.0, Clock::Game, [&] { ran.push_back("game"); });
    queue.PostAfter(1.0, Clock::Real, [&] { ran.push_back("real"); });

    queue.RunPending(10.5, 101.0);  // time scale 0.5: real time is due, game time is not
    EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
    queue.RunPending(10.99, 105.0);
    EXPECT_EQ(ran.size(), 1u);
    queue.RunPending(11.0, 105.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"real", "game"}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainThreadQueue, DueWorkRunsPlainPostsFirstThenByDueTimeThenByPostingOrder) {
    MainThreadQueue queue;
    std::string ran;
    queue.PostAfter(3.0, Clock::Game, [&] { ran += "c"; });
    queue.PostAfter(1.0, Clock::Game, [&] { ran += "a"; });
    queue.PostAfter(1.0, Clock::Game, [&] { ran += "b"; });
    queue.PostAfter(0.5, Clock::Real, [&] { ran += "r"; });
    queue.Post([&] { ran += "1"; });
    queue.Post([&] { ran += "2"; });
    queue.RunPending(5.0, 5.0);
    // Plain posts come first, then game work by due time, with \"a\" and \"b\" tied at 1.0 and
    // kept in posting order. The real-time item is due earliest, at 0.5, yet runs after all the
    // game work.
    EXPECT_EQ(ran, "12abcr");
}

TEST(MainThreadQueue, WorkPostedWhileRunningWaitsForTheNextFrame) {
    MainThreadQueue queue;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        queue.Post(again);
    };
    queue.Post(again);
    // Even a delay of zero, posted while the queue runs, waits for the next call; otherwise the
    // reposting function above would keep a frame from ever ending.
    queue.PostAfter(0.0, Clock::Game, [&] { queue.PostAfter(0.0, Clock::Game, [&] { runs += 100; }); });
    EXPECT_EQ(queue.RunPending(0.0, 0.0), 2u);
    EXPECT_EQ(runs, 1);
    queue.RunPending(0.0, 0.0);
    // The second frame adds 1 from the repeated post and 100 from the nested delayed one to the 1
    // already there.
    EXPECT_EQ(runs, 102);
}

TEST(MainThreadQueue, DelaysCountFromTheLatestFrameAndRecordItsTimes) {
    MainThreadQueue queue;
    queue.RunPending(7.0, 9.0);
    EXPECT_DOUBLE_EQ(queue.GameTime(), 7.0);
    EXPECT_DOUBLE_EQ(queue.RealTime(), 9.0);
    bool ran = false;
    queue.PostAfter(2.0, Clock::Game, [&] { ran = true; });
    // The work is due at game time 7 + 2 = 9. Real time is already far past that, which must not
    // matter.
    queue.RunPending(8.9, 20.0);
    EXPECT_FALSE(ran);
    queue.RunPending(9.0, 20.0);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace engine
