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

TEST(FrameLoop, TimeScaleSlowsGameTimeButNotRealTime) {
    engine::World world;
    world.SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
    EXPECT_NEAR(world.GetTime().gameTime, 0.5, 1e-6);
    EXPECT_NEAR(world.GetTime().realTime, 1.0, 1e-6);
    EXPECT_EQ(world.GetTime().frameCount, 60u);
}

}  // namespace
