#include "app/headless/HeadlessRuns.h"

#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/play/AssetFolder.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace {

// Four seeded autoplays of level 1, long enough for spots to be bought and customers to
// pay, played one after the other and then four at once: every report is the same, in
// the order asked, and each finished run is announced once.
TEST(HeadlessRuns, RunsAtOnceGiveTheSameReportsAsOneAfterTheOther) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    std::vector<HeadlessSettings> runs(4);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].assetsFolder = FindAssetFolder("");
        runs[i].level = 1;
        runs[i].autoplay = true;
        runs[i].seconds = 150.0;
        runs[i].seed = 11 + i;
    }
    const std::vector<HeadlessResult> serial = PlayHeadlessRuns(runs, registry, 1);
    std::multiset<std::size_t> announced;
    const std::vector<HeadlessResult> parallel =
        PlayHeadlessRuns(runs, registry, 4, [&](std::size_t index, const HeadlessResult&) { announced.insert(index); });

    ASSERT_EQ(serial.size(), runs.size());
    ASSERT_EQ(parallel.size(), runs.size());
    EXPECT_EQ(announced, (std::multiset<std::size_t>{0, 1, 2, 3}));
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_TRUE(serial[i].ok) << serial[i].failure;
        ASSERT_TRUE(parallel[i].ok) << parallel[i].failure;
        EXPECT_EQ(parallel[i].report.seed, runs[i].seed);
        EXPECT_FALSE(serial[i].report.totals.unlocks.empty()) << "seed " << runs[i].seed << " bought nothing";
        EXPECT_EQ(parallel[i].report.ToJson(false), serial[i].report.ToJson(false)) << "seed " << runs[i].seed;
        // Where every node of the world ended, which the report does not hold.
        EXPECT_EQ(parallel[i].stateDigest, serial[i].stateDigest) << "seed " << runs[i].seed;
        distinct.insert(serial[i].report.ToJson(false));
    }
    EXPECT_EQ(distinct.size(), runs.size()) << "different seeds should play different games";
}

TEST(HeadlessRuns, JobCountComesFromTheEnvironmentOrTheCores) {
    struct Case {
        const char* value;
        int jobs;  // 0: refused
    };
    std::string error;
    for (auto [value, jobs] : std::initializer_list<Case>{{"3", 3}, {"1", 1}, {"0", 0}, {"-2", 0}, {"4x", 0}, {"many", 0}}) {
        setenv("PIZZERIA_JOBS", value, 1);
        error.clear();
        EXPECT_EQ(DefaultJobCount(error), jobs) << value;
        if (jobs == 0) {
            EXPECT_NE(error.find(std::string("'") + value + "'"), std::string::npos) << error;
        }
    }
    unsetenv("PIZZERIA_JOBS");
    EXPECT_GE(DefaultJobCount(error), 1);
}

}  // namespace
