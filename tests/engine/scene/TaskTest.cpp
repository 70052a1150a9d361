#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

struct Host : engine::Component {};

engine::Task TickEvery(double seconds, int& ticks) {
    for (;;) {
        ++ticks;
        co_await engine::WaitSeconds{seconds};
    }
}

TEST(Task, WaitOfATenthRunsTenStepsPerSecond) {
    for (double hertz : {60.0, 30.0}) {
        engine::World world;
        auto* host = world.CreateNode()->AddComponent<Host>();
        int ticks = 0;
        host->StartTask(TickEvery(0.1, ticks));  // first step runs at once
        for (int frame = 0; frame < static_cast<int>(hertz) * 3; ++frame) world.Step(1.0 / hertz);
        EXPECT_EQ(ticks, 31) << hertz << " Hz";
    }
}

TEST(Task, ResumesAfterUpdatesAndBeforeAfterUpdates) {
    std::vector<std::string> journal;
    engine::World world;
    struct Probe : engine::Component {
        std::vector<std::string>* journal;
        void Update() override {
            journal->push_back("update");
            if (GetWorld().GetTime().frameCount == 1) StartTask(Waiter(*journal));
        }
        void AfterUpdate() override { journal->push_back("after-update"); }
        static engine::Task Waiter(std::vector<std::string>& out) {
            out.push_back("start");
            co_await engine::NextFrame{};
            out.push_back("resumed");
        }
    };
    world.CreateNode()->AddComponent<Probe>()->journal = &journal;
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "start", "after-update", "update", "resumed",
                                                 "after-update"}));
}

TEST(Task, EndsWithoutResumingWhenItsOwnerIsDestroyed) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    auto* host = node->AddComponent<Host>();
    auto alive = std::make_shared<int>(0);
    int resumed = 0;
    host->StartTask([](std::shared_ptr<int> keep, int& count) -> engine::Task {
        co_await engine::WaitSeconds{0.05};
        ++count;
        (void)keep;
    }(alive, resumed));
    EXPECT_EQ(alive.use_count(), 2);  // the frame holds its argument
    world.DestroyImmediate(node);
    for (int i = 0; i < 10; ++i) world.Step(0.02);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(alive.use_count(), 1);  // the frame was freed
    EXPECT_EQ(world.Tasks().Count(), 0);
}

// The scheduler frees ended tasks only when one may have ended since its last sweep; each
// way a sleeping task can end between two steps must still free its frame at the next one.
TEST(Task, ASleepingTaskThatEndsBetweenStepsIsFreedAtTheNextStep) {
    enum class End { OwnerDestroyed, OtherObjectKillsOwner, Cancelled, FinishedAtStart };
    for (End end : {End::OwnerDestroyed, End::OtherObjectKillsOwner, End::Cancelled, End::FinishedAtStart}) {
        engine::World world;
        engine::Node* node = world.CreateNode();
        auto* host = node->AddComponent<Host>();
        auto held = std::make_shared<int>(0);
        world.Step(0.02);  // a sweep with nothing ended, so the next one is the skipped kind
        const std::uint64_t id = host->GetWorld().Tasks().Start(
            *host, [](std::shared_ptr<int> keep, bool sleep) -> engine::Task {
                if (sleep) co_await engine::WaitSeconds{60.0};
                (void)keep;
            }(held, end != End::FinishedAtStart));
        world.Step(0.02);
        if (end == End::FinishedAtStart) {
            EXPECT_EQ(held.use_count(), 1) << "a task that ended as it started is freed at the next step";
            continue;
        }
        ASSERT_EQ(held.use_count(), 2) << static_cast<int>(end);
        switch (end) {
            case End::OwnerDestroyed: world.DestroyImmediate(node); break;
            case End::OtherObjectKillsOwner: {
                // A task of another owner destroys the sleeper's owner while the tasks step.
                auto* killer = world.CreateNode()->AddComponent<Host>();
                killer->StartTask([](engine::World& in, engine::Node* victim) -> engine::Task {
                    co_await engine::NextFrame{};
                    in.DestroyImmediate(victim);
                    co_await engine::WaitSeconds{60.0};  // not ending: only the death tells
                }(world, node));
                break;
            }
            case End::Cancelled: world.Tasks().Cancel(id); break;
            case End::FinishedAtStart: break;
        }
        world.Step(0.02);
        EXPECT_EQ(held.use_count(), 1) << "the frame is freed, case " << static_cast<int>(end);
        EXPECT_EQ(world.Tasks().Count(), end == End::OtherObjectKillsOwner ? 1 : 0) << static_cast<int>(end);
    }
}

TEST(Task, SubTaskRunsToItsEndBeforeTheAwaiterContinues) {
    engine::World world;
    auto* host = world.CreateNode()->AddComponent<Host>();
    std::vector<std::string> steps;
    auto inner = [](std::vector<std::string>& out) -> engine::Task {
        out.push_back("inner-start");
        co_await engine::WaitSeconds{0.1};
        out.push_back("inner-end");
    };
    host->StartTask([](std::vector<std::string>& out, auto makeInner) -> engine::Task {
        out.push_back("outer-start");
        co_await makeInner(out);
        out.push_back("outer-end");
    }(steps, inner));
    EXPECT_EQ(steps, (std::vector<std::string>{"outer-start", "inner-start"}));
    for (int i = 0; i < 6; ++i) world.Step(1.0 / 60.0);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST(Task, NestedSubTasksThatEndAtOnceOrLaterBothHandBack) {
    engine::World world;
    auto* host = world.CreateNode()->AddComponent<Host>();
    std::vector<std::string> steps;
    auto instant = [](std::vector<std::string>& out) -> engine::Task {
        out.push_back("instant");
        co_return;
    };
    auto middle = [](std::vector<std::string>& out) -> engine::Task {
        co_await engine::NextFrame{};
        out.push_back("middle");
    };
    auto outer = [](std::vector<std::string>& out, auto first, auto second) -> engine::Task {
        co_await first(out);
        out.push_back("after-instant");
        // Two levels: a task awaiting a task that waits.
        co_await [](std::vector<std::string>& o, auto inner) -> engine::Task { co_await inner(o); }(out, second);
        out.push_back("done");
    };
    host->StartTask(outer(steps, instant, middle));
    EXPECT_EQ(steps, (std::vector<std::string>{"instant", "after-instant"}));
    world.Step(0.02);
    EXPECT_EQ(steps, (std::vector<std::string>{"instant", "after-instant", "middle", "done"}));
    EXPECT_EQ(world.Tasks().Count(), 0);
}

TEST(Task, RealTimeWaitIgnoresTheTimeScaleAndPredicatesAreTestedEachFrame) {
    engine::World world;
    world.SetTimeScale(0.0f);
    auto* host = world.CreateNode()->AddComponent<Host>();
    bool realDone = false;
    bool gameDone = false;
    bool flag = false;
    bool predicateDone = false;
    host->StartTask([](bool& done) -> engine::Task {
        co_await engine::WaitRealSeconds{0.1};
        done = true;
    }(realDone));
    host->StartTask([](bool& done) -> engine::Task {
        co_await engine::WaitSeconds{0.1};
        done = true;
    }(gameDone));
    host->StartTask([](bool& done, bool& when) -> engine::Task {
        co_await engine::WaitUntil{[&when] { return when; }};
        done = true;
    }(predicateDone, flag));
    for (int i = 0; i < 10; ++i) world.Step(0.02);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
    EXPECT_FALSE(predicateDone);
    flag = true;
    world.Step(0.02);
    EXPECT_TRUE(predicateDone);
}

// Timed waits sleep in a queue by wake time and the others are tested each frame; either
// way, the tasks due in a frame resume once each, in the order they were started, and each
// is tested when its turn comes (so it sees what the tasks before it did in that frame).
TEST(Task, TheTasksDueInAFrameResumeOnceEachInStartOrderWhateverTheyWaitFor) {
    engine::World world;
    auto* host = world.CreateNode()->AddComponent<Host>();
    engine::TaskScheduler& tasks = world.Tasks();
    std::vector<std::string> journal;
    const auto log = [&](const char* name) {
        journal.push_back(std::to_string(world.GetTime().frameCount) + name);
    };
    int aRuns = 0;
    int eRuns = 0;
    std::uint64_t cancelled = 0;
    // A: every 0.2 s of game time.
    host->StartTask([](auto say, int& runs) -> engine::Task {
        for (;;) {
            co_await engine::WaitSeconds{0.2};
            ++runs;
            say("A");
        }
    }(log, aRuns));
    // B: every frame; in the first it starts S, which waits no time yet runs only next frame.
    host->StartTask([](auto say, Host& owner) -> engine::Task {
        for (;;) {
            co_await engine::NextFrame{};
            say("B");
            if (owner.GetWorld().GetTime().frameCount == 1) {
                owner.StartTask([](auto sayToo) -> engine::Task {
                    co_await engine::WaitSeconds{0.0};
                    sayToo("S");
                }(say));
            }
        }
    }(log, *host));
    // C: after each run of A, in the same frame (A comes first).
    host->StartTask([](auto say, const int& runs) -> engine::Task {
        for (int seen = 0;;) {
            co_await engine::WaitUntil{[&runs, &seen] { return runs > seen; }};
            seen = runs;
            say("C");
        }
    }(log, aRuns));
    // D: after each run of E, which comes later, so in the frame after.
    host->StartTask([](auto say, const int& runs) -> engine::Task {
        for (int seen = 0;;) {
            co_await engine::WaitUntil{[&runs, &seen] { return runs > seen; }};
            seen = runs;
            say("D");
        }
    }(log, eRuns));
    // E: every 0.3 s of real time.
    host->StartTask([](auto say, int& runs) -> engine::Task {
        for (;;) {
            co_await engine::WaitRealSeconds{0.3};
            ++runs;
            say("E");
        }
    }(log, eRuns));
    // F wakes with A and ends G, started after it and due in the same frame.
    host->StartTask([](auto say, engine::TaskScheduler& scheduler, const std::uint64_t& victim) -> engine::Task {
        co_await engine::WaitSeconds{0.2};
        say("F");
        scheduler.Cancel(victim);
    }(log, tasks, cancelled));
    cancelled = tasks.Start(*host, [](auto say) -> engine::Task {
        co_await engine::WaitSeconds{0.2};
        say("G");
    }(log));
    // H wakes earlier than A and F but was started after them.
    host->StartTask([](auto say) -> engine::Task {
        co_await engine::WaitSeconds{0.15};
        say("H");
    }(log));
    // K goes from a frame to a time to a condition and round again.
    host->StartTask([](auto say) -> engine::Task {
        for (;;) {
            co_await engine::NextFrame{};
            say("K1");
            co_await engine::WaitSeconds{0.2};
            say("K2");
            co_await engine::WaitUntil{[] { return true; }};
            say("K3");
        }
    }(log));
    for (int frame = 0; frame < 7; ++frame) world.Step(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"1B", "1K1",                       //
                                                 "2A", "2B", "2C", "2F", "2H", "2S",  //
                                                 "3B", "3E", "3K2",                   //
                                                 "4A", "4B", "4C", "4D", "4K3",       //
                                                 "5B", "5K1",                         //
                                                 "6A", "6B", "6C", "6E",              //
                                                 "7B", "7D", "7K2"}));
}

TEST(Task, RepeatingCallKeepsAFixedScheduleAndEndsWithItsComponent) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    auto* host = node->AddComponent<Host>();
    std::vector<double> calls;
    host->InvokeRepeating([&] { calls.push_back(world.GetTime().gameTime); }, 3.0, 3.0);
    for (int i = 0; i < 60 * 10; ++i) world.Step(1.0 / 60.0);
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_NEAR(calls[k], 3.0 * static_cast<double>(k + 1), 1e-3);
    world.DestroyImmediate(node);
    for (int i = 0; i < 60 * 4; ++i) world.Step(1.0 / 60.0);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(Task, CancelledInvokesNeverRun) {
    engine::World world;
    auto* host = world.CreateNode()->AddComponent<Host>();
    int once = 0;
    int repeated = 0;
    const auto onceId = host->Invoke([&] { ++once; }, 0.1);
    host->InvokeRepeating([&] { ++repeated; }, 0.0, 0.1);
    world.Step(0.05);
    host->CancelInvoke(onceId);
    host->CancelInvokes();
    const int repeatedSoFar = repeated;
    for (int i = 0; i < 20; ++i) world.Step(0.05);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, repeatedSoFar);
}

TEST(Task, EachTaskIsFoundByItsIdAmongManyAsOthersEndAndStart) {
    engine::World world;
    auto* host = world.CreateNode()->AddComponent<Host>();
    engine::TaskScheduler& tasks = world.Tasks();
    std::vector<std::uint64_t> ids;
    std::vector<int> calls(40, 0);
    // Every third ends after one frame, the others after a second; one more starts each frame.
    for (int i = 0; i < 40; ++i)
        ids.push_back(host->Invoke([&calls, i] { ++calls[static_cast<std::size_t>(i)]; }, i % 3 == 0 ? 0.0 : 1.0));
    for (int frame = 0; frame < 5; ++frame) {
        world.Step(0.05);
        ids.push_back(host->Invoke([] {}, 10.0));
    }
    for (std::size_t i : {4u, 20u, 41u}) tasks.Cancel(ids[i]);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const bool ended = (i < 40 && i % 3 == 0) || i == 4 || i == 20 || i == 41;
        EXPECT_EQ(tasks.IsRunning(ids[i]), !ended) << i;
    }
    EXPECT_FALSE(tasks.IsRunning(ids.back() + 1)) << "an id not given yet";
    for (int i = 0; i < 30; ++i) world.Step(0.05);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)], i == 4 || i == 20 ? 0 : 1) << i;
}

}  // namespace
