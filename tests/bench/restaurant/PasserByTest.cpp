// A passer-by keeps the rotation toward its goal and the half angle of its turn from one
// frame to the next rather than working them out again: each frame's rotation must still be
// the plain slerp toward the goal it walks to now, to the bit, across many goals.
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "bench/restaurant/workload/PasserBy.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PasserBy, EachFrameTurnsBySlerpTowardTheCurrentGoal) {
    engine::Random::Seed(3);
    engine::World world;
    engine::Node* walker = world.CreateNode("walker");
    auto* passer = walker->AddComponent<PasserBy>();
    passer->speed = 6.0f;  // many goals in a short run
    passer->turnSpeed = 200.0f;
    for (const glm::vec3 at : {glm::vec3(4, 0, 1), glm::vec3(-3, 0, 2), glm::vec3(0.5f, 0, -4), glm::vec3(-2, 0, -1.5f)}) {
        engine::Node* target = world.CreateNode("target");
        target->SetPosition(at);
        passer->targets.emplace_back(target);
    }
    constexpr float Frame = 1.0f / 60.0f;
    world.Step(Frame);  // starts it: the first goal
    glm::vec3 goal = passer->Goal();
    glm::vec3 start = walker->Position();
    int goals = 1;
    int turned = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        const glm::quat before = walker->Rotation();
        world.Step(Frame);
        if (passer->Goal() != goal) {
            // Arrived: it stands on the old goal and sets off to a new one.
            goal = passer->Goal();
            start = walker->Position();
            ++goals;
            continue;
        }
        const float metres = glm::length(goal - start);
        const glm::quat facing = glm::quatLookAtLH((goal - start) / metres, glm::vec3(0, 1, 0));
        const float angle = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(before, facing))));
        const float limit = glm::radians(passer->turnSpeed) * Frame;
        if (SameBits(before, facing)) continue;  // facing its goal: it keeps its rotation
        const glm::quat expected = angle <= limit ? facing : glm::slerp(before, facing, limit / angle);
        ASSERT_TRUE(SameBits(walker->Rotation(), expected)) << "frame " << frame << ", goal " << goals;
        ++turned;
    }
    EXPECT_GT(goals, 12);
    EXPECT_GT(turned, 100);
}

}  // namespace
