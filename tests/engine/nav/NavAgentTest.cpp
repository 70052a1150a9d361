#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "NavScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/GroundFacing.h"
#include "engine/tasks/TaskScheduler.h"

namespace {

using testing_support::Frame;
using testing_support::NavScene;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

TEST(NavAgent, RoutesAroundAnObstacleAddedAfterARescanAndReportsItsArrival) {
    NavScene scene(12, 12);
    engine::NavAgent* waiter = scene.Agent({-4, 0, 0});
    waiter->maxSpeed = 3;
    const glm::vec3 machine(4, 0, 0);
    waiter->SetDestination(machine);
    EXPECT_FALSE(waiter->ReachedEndOfPath());
    scene.Run(0.5);
    EXPECT_FALSE(waiter->ReachedEndOfPath());
    EXPECT_EQ(waiter->RemainingCorners().size(), 1u) << "a straight walk while the floor is open";

    // A counter placed across the way; the agent must go around its end at z = 3.
    scene.Obstacle({1, 0, 0}, {0.5f, 1, 6});
    scene.navigation.ScanAll();
    bool reached = false;
    for (int frame = 0; frame < 600 && !reached; ++frame) {
        scene.world.Step(Frame);
        const glm::vec3 at = waiter->GetNode()->Position();
        ASSERT_TRUE(scene.grid->IsWalkable(at)) << "frame " << frame << " at " << at.x << ", " << at.z;
        ASSERT_LE(glm::length(waiter->Velocity()), waiter->maxSpeed + 1e-4f);
        reached = waiter->ReachedEndOfPath();
    }
    ASSERT_TRUE(reached);
    EXPECT_EQ(waiter->Status(), engine::PathStatus::Complete);
    EXPECT_NEAR(GroundDistance(waiter->GetNode()->Position(), machine), waiter->stoppingDistance, 1e-3f);
    scene.Run(0.5);
    EXPECT_TRUE(waiter->ReachedEndOfPath()) << "it stays arrived";
    EXPECT_EQ(waiter->Velocity(), glm::vec3(0.0f));
}

TEST(NavAgent, UnreachableDestinationLeadsToTheNearestReachablePoint) {
    NavScene scene;
    // A closed room around (3, 0, 3) with walls from 2 to 4 on both axes.
    scene.Obstacle({3, 0, 2}, {2.3f, 1, 0.3f});
    scene.Obstacle({3, 0, 4}, {2.3f, 1, 0.3f});
    scene.Obstacle({2, 0, 3}, {0.3f, 1, 2.3f});
    scene.Obstacle({4, 0, 3}, {0.3f, 1, 2.3f});
    engine::NavAgent* customer = scene.Agent({-3, 0, -3});
    customer->SetDestination({3, 0, 3});
    scene.Run(6);
    EXPECT_TRUE(customer->ReachedEndOfPath());
    EXPECT_EQ(customer->Status(), engine::PathStatus::Partial);
    const float gap = GroundDistance(customer->GetNode()->Position(), {3, 0, 3});
    EXPECT_GT(gap, 1.4f) << "outside the wall";
    EXPECT_LT(gap, 1.7f) << "right at the wall";
}

// Metres from the agent through the corners still ahead, on the ground.
float PathLeft(const engine::NavAgent& agent) {
    float length = 0;
    glm::vec3 at = agent.GetNode()->Position();
    for (const glm::vec3& corner : agent.RemainingCorners()) {
        length += GroundDistance(at, corner);
        at = corner;
    }
    return length;
}

// The distance left follows the path the agent walks now, through a re-plan after a rescan
// and a new destination, not one it was given before.
TEST(NavAgent, RemainingDistanceIsThatOfTheCurrentPath) {
    NavScene scene(12, 12);
    engine::NavAgent* waiter = scene.Agent({-4, 0, 0});
    waiter->SetDestination({4, 0, 0});
    auto walk = [&](double seconds, std::size_t& mostCorners) {
        for (double t = 0; t < seconds && !waiter->ReachedEndOfPath(); t += Frame) {
            scene.world.Step(Frame);
            mostCorners = std::max(mostCorners, waiter->RemainingCorners().size());
            ASSERT_NEAR(waiter->RemainingDistance(), PathLeft(*waiter), 1e-3f) << "at " << t << " s";
        }
    };
    std::size_t corners = 0;
    walk(0.4, corners);
    scene.Obstacle({1, 0, 0}, {0.5f, 1, 6});
    scene.navigation.ScanAll();
    walk(0.6, corners);
    EXPECT_GE(corners, 2u) << "around the counter";
    waiter->SetDestination({-4, 0, -4});
    walk(0.5, corners);
    waiter->SetDestination({4, 0, 4});
    walk(10, corners);
    EXPECT_TRUE(waiter->ReachedEndOfPath());
}

// An agent walks on the grid under it; while only one grid is in play it walks on that one
// wherever it stands, and a grid switched on later is used from the next step.
TEST(NavAgent, WalksOnTheGridInPlayUnderIt) {
    NavScene scene;
    scene.Box("far floor", testing_support::FloorLayer, {30, -0.5f, 0}, {10, 1, 10});
    engine::Node* farNode = scene.world.CreateNode("far graph");
    farNode->SetPosition({30, 0, 0});
    auto* far = farNode->AddComponent<engine::NavGrid>();
    far->size = {12, 4, 12};
    far->walkableMask = scene.grid->walkableMask;
    far->agentRadius = 0.25f;
    far->SetEnabled(false);
    engine::NavAgent* agent = scene.Agent({30, 0, 0});
    agent->SetDestination({33, 0, 0});
    scene.Run(0.2);
    EXPECT_EQ(agent->Status(), engine::PathStatus::Partial) << "off the only grid in play";
    EXPECT_LT(agent->GetNode()->Position().x, 30.0f) << "on its way to that grid";
    far->SetEnabled(true);
    scene.world.Step(Frame);
    EXPECT_EQ(agent->Status(), engine::PathStatus::Complete);
    scene.Run(3);
    EXPECT_TRUE(agent->ReachedEndOfPath());
    EXPECT_NEAR(GroundDistance(agent->GetNode()->Position(), {33, 0, 0}), agent->stoppingDistance, 1e-3f);
    scene.grid->SetEnabled(false);
    agent->SetDestination({27, 0, 0});
    scene.Run(3);
    EXPECT_EQ(agent->Status(), engine::PathStatus::Complete) << "on the one grid left";
    EXPECT_TRUE(agent->ReachedEndOfPath());
}

TEST(NavAgent, StandsStillWhileItsMovementIsOffAndGoesOnAfter) {
    NavScene scene;
    engine::NavAgent* player = scene.Agent({0, 0, 0});
    player->SetDestination({4, 0, 0});
    scene.Run(0.25);
    const glm::vec3 stop = player->GetNode()->Position();
    EXPECT_GT(stop.x, 0.1f);
    player->canMove = false;
    scene.Run(0.5);
    EXPECT_EQ(player->GetNode()->Position(), stop);
    EXPECT_EQ(player->Velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(player->ReachedEndOfPath());
    player->canMove = true;
    scene.Run(3);
    EXPECT_TRUE(player->ReachedEndOfPath());
}

TEST(NavAgent, ReleasingOntoItsOwnPositionEndsThePathAtOnce) {
    NavScene scene;
    engine::NavAgent* player = scene.Agent({0, 0, 0});
    player->SetDestination({4, 0, 0});
    scene.Run(0.5);
    player->SetDestination(player->GetNode()->Position());
    player->canMove = false;
    EXPECT_FALSE(player->ReachedEndOfPath()) << "until the next step";
    scene.world.Step(Frame);
    EXPECT_TRUE(player->ReachedEndOfPath());
}

struct TaskHost : engine::Component {};

// A task waiting for an arrival told by the agent resumes in the frame a task asking every
// frame does, however the arrival comes about: by walking there, by a stop onto its own
// position, or by the agent going (the waiting task must not wait on for a gone agent).
TEST(NavAgent, AWaitToldOfTheArrivalResumesWithOneThatAsksEveryFrame) {
    enum class Ending { Walks, StopsWhereItIs, IsDestroyed };
    for (const Ending ending : {Ending::Walks, Ending::StopsWhereItIs, Ending::IsDestroyed}) {
        SCOPED_TRACE(static_cast<int>(ending));
        NavScene scene;
        engine::NavAgent* agent = scene.Agent({0, 0, 0});
        engine::Handle<engine::NavAgent> watched = agent;
        auto* host = scene.world.CreateNode("host")->AddComponent<TaskHost>();
        const auto arrived = [watched] { return !watched.Get() || watched->ReachedEndOfPath(); };
        std::uint64_t polledAt = 0;
        std::uint64_t toldAt = 0;
        int toldTests = 0;
        const engine::Time& time = scene.world.GetTime();
        agent->SetDestination({3, 0, 0});
        host->StartTask([](decltype(arrived) holds, const engine::Time& clock, std::uint64_t& at) -> engine::Task {
            auto wait = engine::WaitUntil{holds};
            co_await wait;
            at = clock.frameCount;
        }(arrived, time, polledAt));
        host->StartTask([](engine::Signal& signal, decltype(arrived) holds, const engine::Time& clock,
                           std::uint64_t& at, int& tests) -> engine::Task {
            auto wait = engine::WaitUntilSignalled{signal, [&holds, &tests] {
                                                       ++tests;
                                                       return holds();
                                                   }};
            co_await wait;
            at = clock.frameCount;
        }(agent->Arrivals(), arrived, time, toldAt, toldTests));
        scene.Run(0.5);
        ASSERT_EQ(polledAt, 0u) << "still on the way";
        if (ending == Ending::StopsWhereItIs) {
            agent->SetDestination(agent->GetNode()->Position());
            agent->canMove = false;
        } else if (ending == Ending::IsDestroyed) {
            scene.world.Destroy(agent->GetNode());
        }
        scene.Run(3);
        ASSERT_NE(polledAt, 0u);
        EXPECT_EQ(toldAt, polledAt);
        EXPECT_LE(toldTests, 2) << "a first look, and one when told";
    }
}

TEST(NavAgent, KeepsToItsAccelerationTopSpeedAndTurningRate) {
    NavScene scene;
    engine::NavAgent* agent = scene.Agent({-4, 0, 0});
    agent->maxSpeed = 2;
    agent->acceleration = 6;
    agent->angularSpeed = 90;
    agent->SetDestination({4, 0, 0});  // +X: a quarter turn from the node's +Z
    scene.world.Step(Frame);
    EXPECT_NEAR(glm::length(agent->Velocity()), 6 * engine::Navigation::AgentStep, 1e-4f);
    const glm::vec3 forward = agent->GetNode()->Forward();
    EXPECT_NEAR(std::atan2(forward.x, forward.z), glm::radians(90.0f) * engine::Navigation::AgentStep, 1e-4f);
    scene.Run(1.0);
    EXPECT_NEAR(glm::length(agent->Velocity()), 2, 1e-4f);
    EXPECT_NEAR(agent->GetNode()->Forward().x, 1, 1e-4f) << "turned fully within a second";
}

// A turn goes the short way at the turning rate, to either side, and ends facing the walk.
TEST(NavAgent, TurnsTheShortWayAtItsRateTowardTheWayItWalks) {
    struct Case {
        glm::vec3 to;
        float firstYaw;  // after one step, degrees
    };
    const float step = 90.0f * engine::Navigation::AgentStep;
    for (const Case& c : {Case{{8, 0, 0}, step}, Case{{-8, 0, 0}, -step}}) {
        NavScene scene;
        engine::NavAgent* agent = scene.Agent({0, 0, 0});
        agent->angularSpeed = 90;
        agent->SetDestination(c.to);
        scene.world.Step(Frame);
        const glm::vec3 forward = agent->GetNode()->Forward();
        EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), c.firstYaw, 1e-3f) << c.to.x;
        scene.Run(1.2);  // a quarter turn takes a second; the walk lasts longer
        ASSERT_FALSE(agent->ReachedEndOfPath());
        const glm::vec3 facing = agent->GetNode()->Forward();
        const glm::vec3 way = glm::normalize(agent->Velocity());
        EXPECT_NEAR(facing.x, way.x, 1e-4f) << c.to.x;
        EXPECT_NEAR(facing.z, way.z, 1e-4f) << c.to.x;
        EXPECT_NEAR(facing.y, 0.0f, 1e-6f) << "a turn about the vertical only";
    }
}

// Agents advance in fixed steps: the same walk at 30 and at 60 frames a second ends on the
// same bits, and so does a second run.
TEST(NavAgent, MotionDoesNotDependOnTheFrameRate) {
    auto walk = [](double frame) {
        NavScene scene;
        scene.Obstacle({0, 0, 0}, {1, 1, 4});
        std::vector<engine::NavAgent*> agents;
        for (int i = 0; i < 5; ++i) {
            engine::NavAgent* agent = scene.Agent({-4, 0, -2.0f + static_cast<float>(i)});
            agent->maxSpeed = 2.0f + 0.5f * static_cast<float>(i);
            agent->SetDestination({4, 0, 2.0f - static_cast<float>(i)});
            agents.push_back(agent);
        }
        scene.Run(2.0, frame);
        std::vector<float> state;
        for (engine::NavAgent* agent : agents) {
            const glm::vec3 p = agent->GetNode()->Position();
            const glm::quat q = agent->GetNode()->Rotation();
            state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return state;
    };
    const std::vector<float> at60 = walk(1.0 / 60.0);
    const std::vector<float> at30 = walk(1.0 / 30.0);
    ASSERT_EQ(at60.size(), at30.size());
    EXPECT_EQ(std::memcmp(at60.data(), at30.data(), at60.size() * sizeof(float)), 0);
    EXPECT_EQ(walk(1.0 / 60.0), at60);
}

// The agent reads its node's forward by a shortcut for the plain turns about +Y it leaves:
// it must give glm's bits for those (as its turns make them, on every side and at the
// half turn) and for any other rotation.
TEST(NavAgent, GroundForwardHasTheBitsOfTheFullRotation) {
    auto same = [](const glm::quat& rotation) {
        float x = 0;
        float z = 0;
        engine::GroundForward(rotation, x, z);
        const glm::vec3 full = rotation * glm::vec3(0, 0, 1);
        return std::memcmp(&x, &full.x, sizeof x) == 0 && std::memcmp(&z, &full.z, sizeof z) == 0;
    };
    // Made as a step makes them: the yaw taking +Z to the unit ground direction `to`.
    auto yaw = [](glm::vec2 to) {
        to = glm::normalize(to);
        const float w = 1.0f + to.y;
        if (!(w > 1e-6f)) return glm::quat(0, 0, 1, 0);
        const float scale = 1.0f / std::sqrt(w * w + to.x * to.x);
        return glm::quat(w * scale, 0.0f, to.x * scale, 0.0f);
    };
    for (const glm::vec2 to : {glm::vec2(0, 1), glm::vec2(0, -1), glm::vec2(1, 0), glm::vec2(-1, 0),
                               glm::vec2(1e-7f, 1), glm::vec2(-1e-7f, -1), glm::vec2(0.6f, -0.8f)})
        EXPECT_TRUE(same(yaw(to))) << to.x << ", " << to.y;
    engine::Random::Seed(5);
    for (int i = 0; i < 20000; ++i) {
        const glm::vec2 to(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f));
        if (glm::length(to) < 1e-3f) continue;
        ASSERT_TRUE(same(yaw(to))) << to.x << ", " << to.y;
    }
    EXPECT_TRUE(same(glm::quat(0.5f, 0.5f, 0.5f, 0.5f))) << "not a plain yaw: the full rotation";
    EXPECT_TRUE(same(glm::quat(0.8f, -0.0f, 0.6f, 0.0f))) << "a negative zero is not taken for the plain case";
    EXPECT_TRUE(same(glm::quat(1, 0, 0, 0)));
}

// An agent whose node hangs under a moved and turned parent walks, in the world, the way
// the same agent at the root does (the root one reads its local placement as its world
// one; the other may not).
TEST(NavAgent, UnderAParentWalksAndTurnsInWorldTermsAsAtTheRoot) {
    NavScene scene;
    scene.Obstacle({0, 0, 0}, {1, 1, 3});
    engine::NavAgent* root = scene.Agent({-3, 0, 0.5f});
    engine::Node* carrier = scene.world.CreateNode("carrier");
    carrier->SetPosition({1.5f, 0.25f, -2.0f});
    carrier->SetRotation(glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0)));
    engine::Node* node = scene.world.CreateNode("child");
    node->SetParent(carrier);
    node->SetPosition({-3, 0, 0.5f});
    auto* child = node->AddComponent<engine::NavAgent>();
    for (engine::NavAgent* agent : {root, child}) agent->SetDestination({3, 0, 0});
    // Until shortly before the end, where the last step's few micrometres point anywhere.
    for (int frame = 0; frame < 100; ++frame) {
        scene.world.Step(Frame);
        const glm::vec3 a = root->GetNode()->Position();
        const glm::vec3 b = child->GetNode()->Position();
        ASSERT_LT(glm::length(a - b), 1e-3f) << "frame " << frame;
        ASSERT_GT(glm::dot(root->GetNode()->Forward(), child->GetNode()->Forward()), 0.9999f) << "frame " << frame;
    }
    EXPECT_GT(root->GetNode()->Position().x, 0.0f) << "well on its way around the obstacle";
    EXPECT_FALSE(root->ReachedEndOfPath());
}

TEST(NavAgent, WithoutAGridWalksStraightAndSaysSoOnce) {
    engine::World world;
    world.AddSystem<engine::Navigation>(world);
    engine::NavAgent* agent = world.CreateNode("lost")->AddComponent<engine::NavAgent>();
    std::vector<std::string> warnings;
    const int listener = engine::Log::AddListener([&warnings](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    agent->SetDestination({1, 0, 0});
    for (int i = 0; i < 60; ++i) world.Step(Frame);
    agent->SetDestination({0, 0, 0});
    for (int i = 0; i < 60; ++i) world.Step(Frame);
    engine::Log::RemoveListener(listener);
    EXPECT_TRUE(agent->ReachedEndOfPath());
    EXPECT_NEAR(agent->GetNode()->Position().x, agent->stoppingDistance, 1e-4f);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
