/*
 * Checks that input calls made between frames become per-frame state at Latch, which the queries
 * then report.
 */
#include "engine/scene/Pointer.h"

#include <gtest/gtest.h>

namespace {

TEST(Pointer, ReportsEdgesOnlyInTheirFrame) {
    engine::Pointer pointer;
    pointer.Press({10, 20});
    pointer.Latch();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
    pointer.Move({30, 40});
    pointer.Latch();
    EXPECT_FALSE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
    EXPECT_EQ(pointer.Position(), glm::vec2(30, 40));
    pointer.Release({30, 40});
    pointer.Latch();
    EXPECT_TRUE(pointer.WentUp());
    EXPECT_FALSE(pointer.Held());
    // No input came since the last Latch, so this one clears the up edge.
    pointer.Latch();
    EXPECT_FALSE(pointer.WentUp());
}

TEST(Pointer, TapWithinOneFrameIsSpreadOverTwo) {
    engine::Pointer pointer;
    pointer.Press({1, 1});
    pointer.Release({1, 1});
    pointer.Latch();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_FALSE(pointer.WentUp());
    // The release came before the first Latch but shows here, one frame after the press.
    pointer.Latch();
    EXPECT_TRUE(pointer.WentUp());
}

}  // namespace
