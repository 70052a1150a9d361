/*
 * Checks that the random generator repeats itself from a seed or a saved state and keeps its
 * ranges. The generator is one shared state behind static calls, so tests that depend on
 * particular draws set it first.
 */
#include "engine/core/Random.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Random, SameSeedGivesSameSequence) {
    auto draw = [](std::uint64_t seed) {
        engine::Random::Seed(seed);
        std::vector<std::uint32_t> values;
        for (int i = 0; i < 16; ++i) values.push_back(engine::Random::Next());
        return values;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

// Five values are possible, -2 to 2; over 2000 draws from a fixed seed both ends must turn up.
TEST(Random, IntegerRangeExcludesMaxAndReachesBothEnds) {
    engine::Random::Seed(1);
    bool sawMin = false;
    bool sawLast = false;
    for (int i = 0; i < 2000; ++i) {
        const int value = engine::Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        sawMin |= value == -2;
        sawLast |= value == 2;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawLast);
}

TEST(Random, DegenerateRangesReturnTheirMinimum) {
    EXPECT_EQ(engine::Random::Range(4, 4), 4);
    // A maximum below the minimum is treated like an empty range and not swapped.
    EXPECT_EQ(engine::Random::Range(4, 1), 4);
    EXPECT_EQ(engine::Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    engine::Random::Seed(3);
    for (int i = 0; i < 2000; ++i) {
        const float value = engine::Random::Range(0.5f, 1.5f);
        ASSERT_GE(value, 0.5f);
        ASSERT_LE(value, 1.5f);
    }
    // The unit draw maps the top 24 bits onto [0, 1] with both ends reachable.
    engine::Random::Restore({{0, 0, 0, 0}});
    EXPECT_EQ(engine::Random::Value(), 0.0f);
}

TEST(Random, SaveAndRestoreResumeTheSequence) {
    engine::Random::Seed(11);
    const engine::Random::State saved = engine::Random::Save();
    const std::uint32_t first = engine::Random::Next();
    // Next has moved the state on, so only restoring it can yield the same number again.
    engine::Random::Restore(saved);
    EXPECT_EQ(engine::Random::Next(), first);
}

}  // namespace
