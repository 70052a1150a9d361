/*
 * Covers motion computed from a formula instead of clips: MotionFor turns a controller name and
 * state number into a Motion, and PoseAt turns a motion and a time into offset, rotation and
 * scale. The last test joins the two through an Animator stepped by a World. Poses are judged
 * mostly by direction and rough size, so amplitudes can be tuned within those bounds.
 */
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/gfx/ProceduralMotion.h"
#include "engine/render/Animator.h"
#include "engine/scene/World.h"

namespace {

using engine::Motion;

TEST(ProceduralMotion, ControllersAndStatesChooseTheirMotion) {
    struct Case {
        const char* controller;
        int state;
        Motion motion;
    };
    // A state number has meaning only together with its controller: 0 is Idle for "Character" but
    // Eating for "Sleeper". An empty controller name with state 7 gives Idle.
    for (auto [controller, state, motion] : std::initializer_list<Case>{{"Character", 0, Motion::Idle},
                                                                         {"Character", 1, Motion::Run},
                                                                         {"Character", 2, Motion::Seated},
                                                                         {"Character", 3, Motion::Run},
                                                                         {"Customer", 2, Motion::Seated},
                                                                         {"Sleeper", 0, Motion::Eating},
                                                                         {"Sleeper", 1, Motion::Asleep},
                                                                         {"", 7, Motion::Idle}}) {
        EXPECT_EQ(engine::MotionFor(controller, state), motion) << controller << " " << state;
    }
}

TEST(ProceduralMotion, EveryMotionStartsFromTheNeutralPose) {
    for (const Motion motion : {Motion::Idle, Motion::Run, Motion::Seated, Motion::Eating, Motion::Asleep}) {
        const engine::Pose pose = engine::PoseAt(motion, 0.0f);
        EXPECT_NEAR(glm::length(pose.offset), 0.0f, 1e-5f) << static_cast<int>(motion);
        // A quaternion and its negative are the same turn, so the absolute dot product is compared
        // with 1. glm::quat takes w first, which makes (1, 0, 0, 0) the identity.
        EXPECT_NEAR(std::abs(glm::dot(pose.rotation, glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f) << static_cast<int>(motion);
        EXPECT_NEAR(glm::length(pose.scale - glm::vec3(1.0f)), 0.0f, 1e-5f) << static_cast<int>(motion);
    }
}

TEST(ProceduralMotion, RunningHopsAndLeansTowardsTheFront) {
    float highest = 0.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.01f) {
        const engine::Pose pose = engine::PoseAt(Motion::Run, t);
        // The hop may rise from the floor but not sink through it at any of the sampled times.
        EXPECT_GE(pose.offset.y, 0.0f);
        highest = std::max(highest, pose.offset.y);
    }
    EXPECT_GT(highest, 0.05f);
    for (const float front : {1.0f, -1.0f}) {
        // The head (up the body) moves towards the front: +Z for the player, -Z for customers.
        const glm::vec3 head = engine::PoseAt(Motion::Run, 0.5f, front).rotation * glm::vec3(0, 1, 0);
        // Multiplying by front folds both directions into one test: with front -1, a head at z
        // -0.2 gives 0.2.
        EXPECT_GT(head.z * front, 0.1f) << front;
    }
}

TEST(ProceduralMotion, SittingLowersAndSleepingTilts) {
    EXPECT_LT(engine::PoseAt(Motion::Seated, 1.0f).offset.y, -0.2f);
    const glm::vec3 head = engine::PoseAt(Motion::Asleep, 2.0f).rotation * glm::vec3(0, 1, 0);
    // The turned up vector has length 1, so a sideways part above 0.3 means a tilt of more than
    // about 17 degrees, to either side.
    EXPECT_GT(std::abs(head.x), 0.3f);
}

TEST(ProceduralMotion, AnAnimatorPlaysItsStateAtItsOwnClock) {
    engine::World world;
    auto* animator = world.CreateNode("chef")->AddComponent<engine::Animator>();
    animator->controller = "Character";
    animator->SetInteger("state", 1);
    animator->SetSpeed(0.5f);
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60.0);
    const engine::Pose pose = engine::PoseOf(*animator);
    // The expected pose uses the animator's own clock, so the poses can match exactly even if that
    // clock is a step off. Thirty steps of 1/60 s at half speed come to 0.25 s, which is checked
    // separately with some slack.
    const engine::Pose expected = engine::PoseAt(Motion::Run, animator->PlaybackTime());
    EXPECT_NEAR(animator->PlaybackTime(), 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(pose.offset.y, expected.offset.y);
}

}  // namespace
