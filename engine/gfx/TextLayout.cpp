/*
 * Turns a string into positioned glyph quads. The text is first split into lines measured in the
 * atlas's bake pixels, then one scale, shrunk if the block overflows, takes everything to box
 * pixels. A pen then walks each line from its aligned start, adding the same advances and kerning
 * as the measuring did, so the two must change together.
 */
#include "engine/gfx/TextLayout.h"

#include <algorithm>

#include "engine/gfx/FontAtlas.h"

namespace engine {
namespace {

// A half-open range of indices into the text; the space or line break that ended the line lies
// outside it.
struct Line {
    std::size_t begin;
    std::size_t end;
    float width;  // bake pixels
};

// Kerning counts only between letters inside the range, so a line's width does not depend on what
// follows the break.
float Measure(FontAtlas& font, const std::u32string& text, std::size_t begin, std::size_t end) {
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        width += font.GlyphFor(text[i]).advance;
        if (i + 1 < end) width += font.Kerning(text[i], text[i + 1]);
    }
    return width;
}

// Greedy wrapping at spaces; a single word wider than the box keeps its own line.
void BreakLines(FontAtlas& font, const std::u32string& text, float maxWidth, std::vector<Line>& lines) {
    std::size_t paragraph = 0;
    // Running up to and including the size gives an empty text or a trailing line break its own
    // empty line: "a\n" yields the ranges 0 to 1 and 2 to 2. So there is at least one line.
    while (paragraph <= text.size()) {
        std::size_t stop = text.find(U'\n', paragraph);
        if (stop == std::u32string::npos) stop = text.size();
        std::size_t begin = paragraph;
        std::size_t lastFit = begin;
        for (std::size_t i = begin; i <= stop; ++i) {
            if (i != stop && text[i] != U' ') continue;
            if (maxWidth > 0.0f && lastFit > begin && Measure(font, text, begin, i) > maxWidth) {
                lines.push_back({begin, lastFit, Measure(font, text, begin, lastFit)});
                begin = lastFit + 1;  // the space at the break goes
            }
            lastFit = i;
        }
        lines.push_back({begin, stop, Measure(font, text, begin, stop)});
        paragraph = stop + 1;
    }
}

bool IsTop(TextAlignment a) {
    return a == TextAlignment::TopLeft || a == TextAlignment::Top || a == TextAlignment::TopRight;
}
bool IsBottom(TextAlignment a) {
    return a == TextAlignment::BottomLeft || a == TextAlignment::Bottom || a == TextAlignment::BottomRight;
}
bool IsLeft(TextAlignment a) {
    return a == TextAlignment::TopLeft || a == TextAlignment::Left || a == TextAlignment::BottomLeft;
}
bool IsRight(TextAlignment a) {
    return a == TextAlignment::TopRight || a == TextAlignment::Right || a == TextAlignment::BottomRight;
}

}  // namespace

float LayOutText(FontAtlas& font, const std::u32string& text, float fontPixels, const glm::vec2& box,
                 TextAlignment alignment, std::vector<GlyphQuad>& out) {
    if (text.empty() || fontPixels <= 0.0f) return fontPixels;
    float scale = fontPixels / FontAtlas::BakePixels;
    std::vector<Line> lines;
    // The wrap width is converted to bake pixels: a 200 pixel box at scale 0.5 allows 400. Zero
    // turns wrapping off.
    BreakLines(font, text, box.x > 0.0f ? box.x / scale : 0.0f, lines);

    const float lineHeight = font.Ascent() - font.Descent() + font.LineGap();
    const auto extraLines = static_cast<float>(lines.size() - 1);
    float widest = 0.0f;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    const float tallest = font.Ascent() - font.Descent() + extraLines * lineHeight;
    float fit = 1.0f;
    // The tighter axis decides: a widest line of 125 in a box of 100 gives 0.8. Lines are not
    // broken anew after shrinking.
    if (box.x > 0.0f && widest * scale > box.x) fit = std::min(fit, box.x / (widest * scale));
    if (box.y > 0.0f && tallest * scale > box.y) fit = std::min(fit, box.y / (tallest * scale));
    scale *= fit;

    float baseline = 0.0f;
    if (IsTop(alignment)) {
        baseline = box.y - font.Ascent() * scale;
    } else if (IsBottom(alignment)) {
        // The first baseline lies one line height above the last for each extra line, and the last
        // leaves room for descenders.
        baseline = -font.Descent() * scale + extraLines * lineHeight * scale;
    } else {
        // Centred on the capitals, which is where the eye puts the middle of a label.
        const float block = font.CapHeight() + extraLines * lineHeight;
        // One line with capitals 10 high in a box of 40 gets 20 + 5 - 10 = 15, so the capitals
        // span 15 to 25.
        baseline = box.y * 0.5f + block * scale * 0.5f - font.CapHeight() * scale;
    }
    for (const Line& line : lines) {
        float pen = 0.0f;
        if (IsRight(alignment)) pen = box.x - line.width * scale;
        else if (!IsLeft(alignment)) pen = (box.x - line.width * scale) * 0.5f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const FontAtlas::Glyph& glyph = font.GlyphFor(text[i]);
            // Glyphs with nothing to draw, add no quad but still move the pen.
            if (glyph.drawn) {
                const glm::vec2 min(pen + glyph.offset.x * scale, baseline + glyph.offset.y * scale);
                out.push_back({min, min + glyph.size * scale, glyph.uvMin, glyph.uvMax});
            }
            pen += glyph.advance * scale;
            if (i + 1 < line.end) pen += font.Kerning(text[i], text[i + 1]) * scale;
        }
        baseline -= lineHeight * scale;
    }
    return fontPixels * fit;
}

}  // namespace engine
