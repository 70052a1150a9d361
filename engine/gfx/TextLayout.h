#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Text.h"

namespace engine {

class FontAtlas;

/// One letter to draw: its quad in pixels relative to the text box's lower-left corner
/// (y up) and its place in the atlas.
struct GlyphQuad {
    glm::vec2 min;
    glm::vec2 max;
    glm::vec2 uvMin;
    glm::vec2 uvMax;
};

/// Lays `text` out in a box of `box` pixels: lines break at '\n' and wrap between words
/// where they would be wider than the box; `alignment` places the block; a block still
/// too wide or too tall for the box is shrunk until it fits (a box of 0 on an axis fits
/// anything on that axis). Appends the quads to `out` and returns the letter height in
/// pixels that was used (`fontPixels` unless shrunk).
float LayOutText(FontAtlas& font, const std::u32string& text, float fontPixels, const glm::vec2& box,
                 TextAlignment alignment, std::vector<GlyphQuad>& out);

}  // namespace engine
