#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace {

struct FixedCounter : engine::Component {
    int fixedSteps = 0;
    void FixedStep() override { ++fixedSteps; }
};

TEST(FrameLoop, FixedStepsRunAtFiftyHertzWhateverTheFrameRate) {
    for (double hertz : {30.0, 60.0, 144.0}) {
        engine::World world;
        auto* counter = world.CreateNode()->AddComponent<FixedCounter>();
        for (int i = 0; i < static_cast<int>(hertz) * 2; ++i) world.Step(1.0 / hertz);
        EXPECT_NEAR(counter->fixedSteps, 100, 1) << hertz << " Hz";
    }
}

TEST(FrameLoop, LongStallRunsAtMostTheCapOfFixedSteps) {
    engine::World world;
    auto* counter = world.CreateNode()->AddComponent<FixedCounter>();
    world.Step(2.0);
    EXPECT_EQ(counter->fixedSteps, engine::World::MaxFixedStepsPerFrame);
    world.Step(0.02);
    EXPECT_LE(counter->fixedSteps, engine::World::MaxFixedStepsPerFrame + 2);
}

// The world visits a component only in the phases its class overrides: whatever the
// access of the override, and also when a base between overrides and the class does not.
class Phases : public engine::Component {
public:
    int fixed = 0, updates = 0, afterUpdates = 0;

private:
    void FixedStep() override { ++fixed; }
};
class UpdatesToo : public Phases {
protected:
    void Update() override { ++updates; }
};
class AllThree final : public UpdatesToo {
public:
    void AfterUpdate() override { ++afterUpdates; }
};
class InheritsTwo final : public UpdatesToo {};

TEST(FrameLoop, EveryOverriddenNotificationIsDeliveredWhateverItsAccess) {
    engine::World world;
    auto* all = world.CreateNode()->AddComponent<AllThree>();
    auto* two = world.CreateNode()->AddComponent<InheritsTwo>();
    for (int i = 0; i < 10; ++i) world.Step(0.02);
    for (const Phases* phases : {static_cast<const Phases*>(all), static_cast<const Phases*>(two)}) {
        EXPECT_EQ(phases->fixed, 10);
        EXPECT_EQ(phases->updates, 10);
    }
    EXPECT_EQ(all->afterUpdates, 10);
    EXPECT_EQ(two->afterUpdates, 0);
}

TEST(FrameLoop, TimeScaleSlowsGameTimeButNotRealTime) {
    engine::World world;
    world.SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
    EXPECT_NEAR(world.GetTime().gameTime, 0.5, 1e-6);
    EXPECT_NEAR(world.GetTime().realTime, 1.0, 1e-6);
    EXPECT_EQ(world.GetTime().frameCount, 60u);
}

}  // namespace
