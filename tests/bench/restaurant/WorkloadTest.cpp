// The matched restaurant scene as the benchmark plays it: the passers-by, looping tweens and
// walking chef that stand in for what the compared workload keeps going must really keep it
// going, or the benchmark measures an easier frame than it claims.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/play/GameSession.h"
#include "bench/restaurant/workload/GridWalker.h"
#include "bench/restaurant/workload/LoopingTween.h"
#include "bench/restaurant/workload/PasserBy.h"
#include "bench/restaurant/workload/WorkloadComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double Frame = 1.0 / 60.0;

SessionSettings Settings() {
    SessionSettings settings;
    settings.assetsFolder = BENCH_RESTAURANT_DATA;
    return settings;
}

class MatchedScene : public testing::Test {
protected:
    void SetUp() override {
        listener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
            if (level >= engine::LogLevel::Warning) problems_.emplace_back(text);
        });
        engine::Random::Seed(1);
        ASSERT_TRUE(session_.Start());
        session_.Step(Frame);
        ASSERT_TRUE(session_.Loader().LoadScene(World(), 1));
        UIManager* ui = UIManager::Instance.Get();
        ASSERT_NE(ui, nullptr);
        ui->OnClickTapToPlay();
        session_.Step(Frame);
    }
    void TearDown() override { engine::Log::RemoveListener(listener_); }

    engine::World& World() { return session_.GetWorld(); }
    void Run(double seconds) {
        for (int frames = static_cast<int>(seconds / Frame + 0.5); frames > 0; --frames) session_.Step(Frame);
    }

    GameSession session_{Settings(), RestaurantRegistry()};
    std::vector<std::string> problems_;
    int listener_ = 0;
};

TEST_F(MatchedScene, PassersByWalkStraightAtTheirSpeedAndFaceWhereTheyGo) {
    const std::vector<PasserBy*> passers = World().FindObjectsOfType<PasserBy>();
    ASSERT_EQ(passers.size(), 23u);
    std::map<PasserBy*, glm::vec3> before;
    for (PasserBy* passer : passers) before[passer] = passer->GetNode()->Position();
    int arrivals = 0;
    for (int frame = 0; frame < 600; ++frame) {
        std::map<PasserBy*, glm::vec3> goals;
        for (PasserBy* passer : passers) goals[passer] = passer->Goal();
        Run(Frame);
        for (PasserBy* passer : passers) {
            const glm::vec3 now = passer->GetNode()->Position();
            const float stride = glm::length(now - before[passer]);
            EXPECT_LE(stride, 2.0f * Frame + 1e-4f) << passer->GetNode()->Name();
            if (passer->Goal() != goals[passer]) {
                ++arrivals;
            } else {
                // On its way: a full stride, straight at its goal.
                EXPECT_NEAR(stride, 2.0f * Frame, 1e-4f) << passer->GetNode()->Name();
                const glm::vec3 heading = glm::normalize(goals[passer] - before[passer]);
                EXPECT_GT(glm::dot(glm::normalize(now - before[passer]), heading), 0.9999f);
            }
            before[passer] = now;
        }
    }
    // Ten seconds at 2 m/s on a 40 x 60 m floor: some reach a chair, the door or a counter.
    EXPECT_GT(arrivals, 0);
    // After a second on the same way, each one faces where it walks (360 degrees a second).
    std::map<PasserBy*, glm::vec3> goals;
    for (PasserBy* passer : passers) goals[passer] = passer->Goal();
    Run(1.0);
    for (PasserBy* passer : passers) {
        if (passer->Goal() != goals[passer]) continue;
        const glm::vec3 toGoal = passer->Goal() - passer->GetNode()->Position();
        if (glm::length(toGoal) < 0.5f) continue;
        EXPECT_GT(glm::dot(passer->GetNode()->Forward(), glm::normalize(toGoal)), 0.99f) << passer->GetNode()->Name();
    }
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(MatchedScene, FortyTweensLoopForEverAndTheChefKeepsWalkingToMachinesAndTables) {
    const std::vector<LoopingTween*> props = World().FindObjectsOfType<LoopingTween>();
    ASSERT_EQ(props.size(), 40u);
    const std::vector<GridWalker*> walkers = World().FindObjectsOfType<GridWalker>();
    ASSERT_EQ(walkers.size(), 1u);
    engine::Node& chef = *walkers.front()->GetNode();
    ASSERT_TRUE(chef.CompareTag("Player"));

    std::map<LoopingTween*, int> changes;
    std::map<LoopingTween*, std::pair<glm::vec3, glm::vec3>> last;
    for (LoopingTween* prop : props) last[prop] = {prop->GetNode()->Position(), prop->GetNode()->LocalScale()};
    glm::vec3 chefBefore = chef.Position();
    float chefWalked = 0.0f;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Run(Frame);
        for (LoopingTween* prop : props) {
            const std::pair<glm::vec3, glm::vec3> now{prop->GetNode()->Position(), prop->GetNode()->LocalScale()};
            if (now != last[prop]) ++changes[prop];
            last[prop] = now;
        }
        chefWalked += glm::length(chef.Position() - chefBefore);
        chefBefore = chef.Position();
    }
    // Thirty seconds are 37 to 100 loops: each prop moved in nearly every frame of them.
    for (LoopingTween* prop : props) EXPECT_GT(changes[prop], 60 * 30 * 9 / 10) << prop->GetNode()->Name();
    EXPECT_GE(World().Tweens().ActiveCount(), 40);
    // Machines and tables lie 4 to 45 m apart: a chef at 5 m/s goes to several in 30 s.
    EXPECT_GE(walkers.front()->Destinations(), 4);
    EXPECT_GT(chefWalked, 60.0f);
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

}  // namespace
