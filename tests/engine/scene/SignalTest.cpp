#include "engine/tasks/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

struct Host : engine::Component {};

// Writes the condition from a component's update, before the frame's tasks run.
struct Writer : engine::Component {
    std::function<void(std::uint64_t frame)> write;
    void Update() override { write(GetWorld().GetTime().frameCount); }
};

struct Condition {
    int value = 0;
    engine::Signal signal;
    int polledTests = 0;
    int signalledTests = 0;
};

engine::Task PollFor(Condition& condition, std::function<void(const char*)> say, const char* name) {
    for (int seen = 0;;) {
        auto changed = engine::WaitUntil{[&condition, &seen] {
            ++condition.polledTests;
            return condition.value > seen;
        }};
        co_await changed;
        seen = condition.value;
        say(name);
    }
}

engine::Task ListenFor(Condition& condition, std::function<void(const char*)> say, const char* name) {
    for (int seen = 0;;) {
        auto changed = engine::WaitUntilSignalled{condition.signal, [&condition, &seen] {
                                                      ++condition.signalledTests;
                                                      return condition.value > seen;
                                                  }};
        co_await changed;
        seen = condition.value;
        say(name);
    }
}

// A task writing the condition on the frames given, from its place in the start order.
engine::Task WriteOn(Condition& condition, const engine::Time& time, std::vector<std::uint64_t> frames) {
    for (;;) {
        co_await engine::NextFrame{};
        for (std::uint64_t frame : frames) {
            if (frame != time.frameCount) continue;
            ++condition.value;
            condition.signal.Notify();
        }
    }
}

// A wait told by a signal resumes in the frame, and at the place among the frame's tasks,
// where a wait testing the same condition every frame resumes: told from an update before
// the tasks, from a task before it in start order (this pass) or after it (the next), amid
// timed waits waking in the same pass. It is tested only when told and at its first look.
TEST(Signal, AToldWaitResumesWhereAWaitTestedEveryFrameWouldAndIsTestedOnlyWhenTold) {
    engine::World world;
    auto* host = world.CreateNode()->AddComponent<Host>();
    Condition condition;
    std::vector<std::string> journal;
    const auto log = [&](const char* name) {
        journal.push_back(std::to_string(world.GetTime().frameCount) + name);
    };
    world.CreateNode()->AddComponent<Writer>()->write = [&](std::uint64_t frame) {
        if (frame == 2) ++condition.value;
        // Told with nothing changed: a look, and the wait goes on.
        if (frame == 2 || frame == 9) condition.signal.Notify();
    };
    const auto wakeOnce = [log](const char* name) -> engine::Task {
        co_await engine::WaitSeconds{0.35};
        log(name);
    };
    host->StartTask(PollFor(condition, log, "P0"));
    host->StartTask(ListenFor(condition, log, "S0"));
    host->StartTask(WriteOn(condition, world.GetTime(), {4}));
    host->StartTask(PollFor(condition, log, "P"));
    host->StartTask(wakeOnce("Y"));
    host->StartTask(ListenFor(condition, log, "S"));
    host->StartTask(wakeOnce("Z"));
    host->StartTask(WriteOn(condition, world.GetTime(), {6}));
    for (int frame = 0; frame < 10; ++frame) world.Step(0.1);

    EXPECT_EQ(journal, (std::vector<std::string>{"2P0", "2S0", "2P", "2S",  //
                                                 "4P", "4Y", "4S", "4Z",    //
                                                 "5P0", "5S0",              //
                                                 "7P0", "7S0", "7P", "7S"}));
    EXPECT_EQ(condition.polledTests, 2 * 10);
    // Each listener: a first look in the frame after each suspension (1, 3, 6 or 5, 8) and
    // the frames it was told for (2, 5 or 4, 7, and 9 with nothing changed).
    EXPECT_EQ(condition.signalledTests, 2 * 8);
}

TEST(Signal, AWaitGoesOnTestingEveryFrameWhenItsSignalGoesAndLeavesTheSignalWhenItsTaskEnds) {
    engine::World world;
    engine::Node* node = world.CreateNode();
    auto* host = node->AddComponent<Host>();
    int value = 0;
    int resumed = 0;
    auto signal = std::make_unique<engine::Signal>();
    host->StartTask([](engine::Signal& told, const int& condition, int& done) -> engine::Task {
        auto set = engine::WaitUntilSignalled{told, [&condition] { return condition > 0; }};
        co_await set;
        ++done;
    }(*signal, value, resumed));
    world.Step(0.1);
    EXPECT_EQ(signal->WaitingCount(), 1);
    signal.reset();
    world.Step(0.1);
    value = 1;  // never told: there is nobody left to tell
    world.Step(0.1);
    EXPECT_EQ(resumed, 1) << "without its signal the wait is tested every frame";

    // A task cut short by its owner's end, or by a cancel, leaves the signal at once.
    engine::Signal kept;
    engine::Node* other = world.CreateNode();
    auto* doomed = other->AddComponent<Host>();
    const auto waitForever = [](engine::Signal& told) -> engine::Task {
        auto never = engine::WaitUntilSignalled{told, [] { return false; }};
        co_await never;
    };
    doomed->StartTask(waitForever(kept));
    const std::uint64_t cancelled = world.Tasks().Start(*host, waitForever(kept));
    world.Step(0.1);
    EXPECT_EQ(kept.WaitingCount(), 2);
    world.Tasks().Cancel(cancelled);
    world.Destroy(other);
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(kept.WaitingCount(), 0);
    kept.Notify();  // touches no freed task
    world.Step(0.1);
}

TEST(Signal, ASignalOutlivingItsWorldPointsAtNoTask) {
    engine::Signal signal;
    {
        engine::World world;
        auto* host = world.CreateNode()->AddComponent<Host>();
        host->StartTask([](engine::Signal& told) -> engine::Task {
            auto never = engine::WaitUntilSignalled{told, [] { return false; }};
            co_await never;
        }(signal));
        world.Step(0.1);
        EXPECT_EQ(signal.WaitingCount(), 1);
    }
    EXPECT_EQ(signal.WaitingCount(), 0);
    signal.Notify();
}

}  // namespace
