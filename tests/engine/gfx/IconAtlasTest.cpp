/*
 * Checks the chain of ever smaller images that an icon atlas builds from RGBA bytes: the size of
 * each level, the rounding of its pixels and the treatment of odd sizes. Small images made in the
 * tests give exact expected values, and the shipped atlas, found through the picture book, shows
 * that a real file decodes into a full chain. Input that can't be used gives an empty atlas.
 */
#include "engine/gfx/IconAtlas.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/PictureBook.h"

namespace {

TEST(IconAtlas, EachLevelHalvesTheOneAboveDownToOnePixel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    // Sizes are halved rounding down but never below 1: 5 x 3 becomes 2 x 1, then 1 x 1, and a 1 x
    // 4 image keeps its width while its height shrinks.
    for (const Case& c : std::initializer_list<Case>{{4, 4, {{4, 4}, {2, 2}, {1, 1}}},
                                                     {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
                                                     {1, 4, {{1, 4}, {1, 2}, {1, 1}}},
                                                     {1, 1, {{1, 1}}}}) {
        // With every byte 7, each mean is (4 x 7 + 2) / 4 = 7, so rounding must not let the value
        // drift from level to level.
        const engine::IconAtlas atlas = engine::IconAtlas::FromPixels(
            c.width, c.height, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width * c.height * 4), 7));
        ASSERT_EQ(atlas.Levels().size(), c.levels.size()) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            const engine::IconAtlas::Level& level = atlas.Levels()[i];
            EXPECT_EQ(level.width, c.levels[i].first) << c.width << "x" << c.height << " level " << i;
            EXPECT_EQ(level.height, c.levels[i].second) << c.width << "x" << c.height << " level " << i;
            EXPECT_EQ(level.rgba, std::vector<std::uint8_t>(static_cast<std::size_t>(level.width * level.height * 4), 7))
                << "an even colour stays even";
        }
    }
}

TEST(IconAtlas, APixelIsTheRoundedMeanOfItsFourAndAnOddEdgeRepeatsItsLastPixel) {
    // 3 x 2, one channel of interest (red); the others stay 0 and the alpha 255.
    const std::uint8_t reds[] = {0, 10, 200, 1, 2, 100};
    // The two rows are 0, 10, 200 and 1, 2, 100; the large values in the last column would show at
    // once if they were counted.
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t red : reds) rgba.insert(rgba.end(), {red, 0, 0, 255});
    const engine::IconAtlas atlas = engine::IconAtlas::FromPixels(3, 2, rgba);
    ASSERT_EQ(atlas.Levels().size(), 2u);
    const engine::IconAtlas::Level& half = atlas.Levels()[1];
    ASSERT_EQ(half.width, 1);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], 3) << "(0 + 10 + 1 + 2 + 2) / 4: the last column has no pair and is left out";
    EXPECT_EQ(half.rgba[1], 0);
    // Four alphas of 255 add up to 1020, more than a byte holds, so the sum needs a wider type.
    EXPECT_EQ(half.rgba[3], 255);
    // A column of a 1-wide image: the pair is the pixel with itself.
    const engine::IconAtlas column = engine::IconAtlas::FromPixels(1, 2, {100, 0, 0, 0, 201, 0, 0, 0});
    // This value depends on the rounding: without the added 2, 602 / 4 would give 150.
    EXPECT_EQ(column.Levels()[1].rgba[0], 151) << "(100 + 100 + 201 + 201 + 2) / 4";
}

TEST(IconAtlas, TheShippedIconsDecodeWithTheirWholeChainAndBadInputGivesNone) {
    const engine::PictureBook book = engine::PictureBook::Load(std::string(PIZZERIA_SOURCE_DIR) + "/assets/ui");
    engine::IconAtlas icons = engine::IconAtlas::Read(book.AtlasPath());
    ASSERT_FALSE(icons.Empty());
    EXPECT_GT(icons.Levels().front().width, 1);
    EXPECT_EQ(icons.Levels().back().width, 1);
    EXPECT_EQ(icons.Levels().back().height, 1);
    icons.Release();
    EXPECT_TRUE(icons.Empty());

    EXPECT_TRUE(engine::IconAtlas::Read(std::string(PIZZERIA_SOURCE_DIR) + "/assets/ui/no-such.png").Empty());
    // A 2 x 2 image needs 2 x 2 x 4 = 16 bytes, one more than given here.
    EXPECT_TRUE(engine::IconAtlas::FromPixels(2, 2, std::vector<std::uint8_t>(15)).Empty()) << "too few bytes";
    // No bytes is the right amount for a width of 0, so the size itself must be refused.
    EXPECT_TRUE(engine::IconAtlas::FromPixels(0, 2, {}).Empty());
}

}  // namespace
