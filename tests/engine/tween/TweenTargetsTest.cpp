#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenTargets.h"

namespace {

// Tokens side by side share their home entries (the hash drops the low four bits), so
// adds and removes in any order exercise the probing and the shifting back on removal.
TEST(TweenTargets, FindsEveryTargetLeftWhateverTheOrderOfAddsAndRemoves) {
    std::vector<engine::LifeToken> tokens(200);
    struct Case {
        const char* name;
        int step;   // removes every step-th target...
        int first;  // ...starting from this one
    };
    for (const Case& run : {Case{"every other", 2, 0}, Case{"every third from the second", 3, 1},
                            Case{"all but none", 1, 0}, Case{"a few", 17, 5}}) {
        engine::TweenTargets targets;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            engine::TweenTargets::Chain& chain = targets.Add(&tokens[i]);
            chain.first = static_cast<std::uint32_t>(i);
            chain.last = static_cast<std::uint32_t>(i + 1000);
        }
        EXPECT_EQ(targets.Count(), 200) << run.name;
        std::vector<bool> removed(tokens.size(), false);
        // Removed from the back, against the order of adding, so that entries move back
        // over holes made both before and after them.
        for (int i = static_cast<int>(tokens.size()) - 1; i >= 0; --i) {
            if (i < run.first || (i - run.first) % run.step != 0) continue;
            targets.Remove(&tokens[static_cast<std::size_t>(i)]);
            removed[static_cast<std::size_t>(i)] = true;
        }
        int left = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const engine::TweenTargets::Chain* chain = targets.Find(&tokens[i]);
            if (removed[i]) {
                EXPECT_EQ(chain, nullptr) << run.name << " " << i;
                continue;
            }
            ++left;
            ASSERT_NE(chain, nullptr) << run.name << " " << i;
            EXPECT_EQ(chain->first, i) << run.name;
            EXPECT_EQ(chain->last, i + 1000) << run.name;
        }
        EXPECT_EQ(targets.Count(), left) << run.name;
        // Added again, a removed target starts with an empty chain.
        if (removed[static_cast<std::size_t>(run.first)]) {
            EXPECT_EQ(targets.Add(&tokens[static_cast<std::size_t>(run.first)]).first, engine::TweenTargets::NoSlot);
        }
    }
}

TEST(TweenTargets, AddingATargetItHasIsFindingIt) {
    engine::LifeToken token;
    engine::TweenTargets targets;
    EXPECT_EQ(targets.Find(&token), nullptr);
    targets.Add(&token).first = 7;
    EXPECT_EQ(targets.Add(&token).first, 7u);
    EXPECT_EQ(targets.Count(), 1);
    targets.Remove(&token);
    targets.Remove(&token);  // gone already: nothing happens
    EXPECT_EQ(targets.Count(), 0);
}

}  // namespace
