/*
 * Checks text from bytes to placed letters: decoding UTF-8, baking glyphs into the font atlas on
 * demand, and laying out lines in a box. The fixture loads a font for each test, and its helper
 * lays out a string and reduces the resulting quads to the bounds of the visible ink and a line
 * count. The tests compare those with the box, allowing a few pixels because letter shapes depend
 * on the font.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/TextLayout.h"

namespace {

using engine::FontAtlas;
using engine::GlyphQuad;
using engine::TextAlignment;

class TextLayoutTest : public ::testing::Test {
protected:
    // The font is loaded here and not in a constructor because ASSERT macros need a function that
    // returns void. A fatal failure here also keeps the test body from running with a null font.
    void SetUp() override {
        font = FontAtlas::Load(FontAtlas::DefaultFontPath());
        ASSERT_NE(font, nullptr) << "DejaVu Sans (fonts-dejavu-core) is needed";
    }

    struct Ink {
        // Started inside out, so the first quad replaces both corners. With no quads the minimum
        // stays above the maximum.
        glm::vec2 min{1e9f};
        glm::vec2 max{-1e9f};
        std::vector<float> bottoms;
        float lineGap = 0.0f;
        // Lines: groups of letters whose bottoms lie within half a letter of each other.
        std::size_t Lines() const {
            std::vector<float> sorted = bottoms;
            std::sort(sorted.begin(), sorted.end());
            std::size_t lines = sorted.empty() ? 0 : 1;
            // Each comparison adds 0 or 1. With a gap of 15, sorted bottoms of 0, 3 and 35 differ
            // by 3 and 32, which makes two lines; the 3 is only a descender.
            for (std::size_t i = 1; i < sorted.size(); ++i) lines += sorted[i] - sorted[i - 1] > lineGap;
            return lines;
        }
    };
    // Where the letters' ink is: the quads less the distance field's margin.
    Ink Lay(const std::string& text, float pixels, glm::vec2 box, TextAlignment alignment) {
        quads.clear();
        // The size used can be smaller than the size asked for, so the margin and line gap below
        // are derived from it.
        const float used = engine::LayOutText(*font, engine::DecodeUtf8(text), pixels, box, alignment, quads);
        // The padding is measured at the bake size and shrinks with the text: at half that size
        // the margin is half the padding.
        const float margin = FontAtlas::Padding * used / FontAtlas::BakePixels;
        Ink ink;
        ink.lineGap = used * 0.5f;
        for (const GlyphQuad& quad : quads) {
            ink.min = glm::min(ink.min, quad.min + margin);
            ink.max = glm::max(ink.max, quad.max - margin);
            // The margin can stay in here, since it is the same for each letter and cancels out
            // when bottoms are compared.
            ink.bottoms.push_back(quad.min.y);
        }
        return ink;
    }

    std::unique_ptr<FontAtlas> font;
    std::vector<GlyphQuad> quads;
};

TEST_F(TextLayoutTest, AGlyphIsBakedOnceOnFirstUse) {
    const int before = font->GlyphCount();
    const FontAtlas::Glyph& first = font->GlyphFor('A');
    EXPECT_TRUE(first.drawn);
    EXPECT_GT(first.advance, 0.0f);
    EXPECT_LT(font->DirtyFirstRow(), font->DirtyLastRow());
    font->ClearDirty();
    // The same address means that the stored glyph was handed out again. The count and the empty
    // dirty range below show that nothing new was baked.
    EXPECT_EQ(&font->GlyphFor('A'), &first);
    EXPECT_EQ(font->GlyphCount(), before + 1);
    EXPECT_EQ(font->DirtyFirstRow(), font->DirtyLastRow());
    const FontAtlas::Glyph& space = font->GlyphFor(' ');
    // A space moves the pen but has nothing to draw.
    EXPECT_FALSE(space.drawn);
    EXPECT_GT(space.advance, 0.0f);
    // A symbol the font lacks reads as a question mark, not as a hole.
    const FontAtlas::Glyph& missing = font->GlyphFor(U'\U0001F512');
    // Compares places in the atlas, not addresses, so the fallback may be a separate entry that
    // shares the question mark's picture.
    EXPECT_EQ(missing.uvMin, font->GlyphFor('?').uvMin);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsBox) {
    const glm::vec2 box(400, 120);
    // The position is a fraction of the box, with y upwards: TopLeft expects the ink's left edge
    // near 0 and its top near 120.
    struct Case {
        TextAlignment alignment;
        float x;  // 0 left edge, 0.5 middle, 1 right edge of the ink
        float y;
    };
    for (auto [alignment, x, y] : std::initializer_list<Case>{{TextAlignment::Centre, 0.5f, 0.5f},
                                                              {TextAlignment::TopLeft, 0.0f, 1.0f},
                                                              {TextAlignment::Right, 1.0f, 0.5f},
                                                              {TextAlignment::Bottom, 0.5f, 0.0f}}) {
        const Ink ink = Lay("HOH", 40, box, alignment);
        const float inkX = x == 0.0f ? ink.min.x : x == 1.0f ? ink.max.x : (ink.min.x + ink.max.x) * 0.5f;
        const float inkY = y == 0.0f ? ink.min.y : y == 1.0f ? ink.max.y : (ink.min.y + ink.max.y) * 0.5f;
        EXPECT_NEAR(inkX, x * box.x, 6.0f) << static_cast<int>(alignment);
        // Capitals stand on the baseline with room for descenders and accents around them.
        EXPECT_NEAR(inkY, y * box.y, y == 0.5f ? 2.0f : 14.0f) << static_cast<int>(alignment);
    }
}

TEST_F(TextLayoutTest, TextTooLargeForItsBoxShrinksUntilItFits) {
    const glm::vec2 box(120, 40);
    quads.clear();
    // Called directly because the helper does not return the size used. At 48 pixels the text is
    // already larger than the box's height of 40.
    const float used = engine::LayOutText(*font, engine::DecodeUtf8("Choose your restaurant"), 48, box,
                                          TextAlignment::Centre, quads);
    EXPECT_LT(used, 48.0f);
    const Ink ink = Lay("Choose your restaurant", 48, box, TextAlignment::Centre);
    EXPECT_GE(ink.min.x, -1.0f);
    EXPECT_LE(ink.max.x, box.x + 1.0f);
    EXPECT_GE(ink.min.y, -1.0f);
    EXPECT_LE(ink.max.y, box.y + 1.0f);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapBetweenWords) {
    EXPECT_EQ(Lay("one two three", 30, {900, 0}, TextAlignment::Centre).Lines(), 1u);
    EXPECT_EQ(Lay("one\ntwo", 30, {900, 0}, TextAlignment::Centre).Lines(), 2u);
    // At a width of 110 each of the three words gets its own line, while 900 holds them all on
    // one.
    EXPECT_EQ(Lay("one two three", 30, {110, 0}, TextAlignment::Centre).Lines(), 3u);
}

TEST(DecodeUtf8, ReadsEveryLengthAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string decoded;
    };
    // One to four bytes, then two malformed inputs. C3 A9 gives 3 * 64 + 41 = 233, which is E9.
    // The cut-off sequence gives one replacement for each of its two bytes, and after the invalid
    // FF decoding goes on with the next letter.
    for (const auto& [text, decoded] : std::initializer_list<Case>{{"$5", U"$5"},
                                                                   {"\xC3\xA9", U"\u00E9"},
                                                                   {"\xE2\x9C\x95", U"\u2715"},
                                                                   {"\xF0\x9F\x8D\x95", U"\U0001F355"},
                                                                   {"\xE2\x9C", U"\uFFFD\uFFFD"},
                                                                   {"\xFFok", U"\uFFFDok"}}) {
        EXPECT_EQ(engine::DecodeUtf8(text), decoded) << text;
    }
}

}  // namespace
