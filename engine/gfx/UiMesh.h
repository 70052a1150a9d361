#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/TextLayout.h"
#include "engine/gfx/UiDrawList.h"

namespace engine {

class FontAtlas;

/// One corner of a screen quad as the UI shader takes it (see shaders::UiFragment).
struct UiVertex {
    glm::vec2 position;  ///< screen pixels
    glm::vec2 local;     ///< 0..1 across the quad's own rectangle
    glm::vec2 atlas;     ///< glyphs: place in the font atlas
    glm::vec4 colour;
    glm::vec4 shape;     ///< mode, corner radius, soft edge, unused
    glm::vec4 fill;      ///< width, height, fill method, fill amount
};

/// The quads of a whole screen, four vertices each, in drawing order; texts become one
/// quad per letter. Built on the CPU so that the GPU draws a screen in a few calls (one per
/// run of quads of one kind, see UiPass).
struct UiMesh {
    std::vector<UiVertex> vertices;
    std::size_t QuadCount() const { return vertices.size() / 4; }
    /// Rebuilds from `list`; without a font, texts are left out.
    void Build(const UiDrawList& list, FontAtlas* font);

private:
    void AddQuad(const UiCommand& command);
    void AddIcon(const UiCommand& command);
    void AddText(const UiCommand& command, FontAtlas& font);
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
