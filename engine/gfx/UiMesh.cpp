/*
 * Turns draw commands into vertices on the CPU, four per quad, icon or glyph, in list order. The
 * vertices repeat their command's colour and its shape and fill values, so commands of one kind
 * can share a draw call. Corners run lower-left, lower-right, upper-right, upper-left, and the
 * index pattern 0 1 2, 0 2 3 in UiPass rests on that order.
 */
#include "engine/gfx/UiMesh.h"

#include <glm/geometric.hpp>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/TextLayout.h"

namespace engine {
namespace {

// Mode codes for the first component of UiVertex::shape. A plain rectangle has no code of its own:
// it goes out as Rounded with radius 0.
constexpr float Rounded = 0.0f;
constexpr float Ellipse = 1.0f;
constexpr float Glyph = 2.0f;
constexpr float OutlinedGlyph = 3.0f;
constexpr float Icon = 4.0f;

float FillCode(FillMethod fill) {
    switch (fill) {
        case FillMethod::Horizontal: return 1.0f;
        case FillMethod::Vertical: return 2.0f;
        case FillMethod::Radial360: return 3.0f;
        case FillMethod::None: break;
    }
    return 0.0f;
}

}  // namespace

void UiMesh::Build(const UiDrawList& list, FontAtlas* font) {
    // Clearing keeps the capacity, so rebuilding a screen of similar size need not allocate again.
    vertices.clear();
    for (const UiCommand& command : list.commands) {
        if (command.kind == UiCommand::Kind::Quad) AddQuad(command);
        else if (command.kind == UiCommand::Kind::Icon) AddIcon(command);
        else if (font) AddText(command, *font);
    }
}

void UiMesh::AddQuad(const UiCommand& command) {
    const float width = command.Width();
    const float height = command.Height();
    // A rectangle without area shows nothing, and a zero edge would divide by zero in the growth
    // below.
    if (width <= 0.0f || height <= 0.0f) return;
    const glm::vec4 shape(command.shape == UiShape::Ellipse ? Ellipse : Rounded,
                          command.shape == UiShape::Rect ? 0.0f : command.cornerRadius, command.blur, 0.0f);
    // Width and height are those of the rectangle before it grows, so the shape keeps its size
    // whatever the blur.
    const glm::vec4 fill(width, height, FillCode(command.fill), command.fillAmount);
    // A soft edge spreads outwards too: the quad grows by it on every side.
    const glm::vec2 grow(command.blur / width, command.blur / height);
    // Local coordinates leave 0..1 in the grown border: a width of 100 with a blur of 5 runs from
    // -0.05 to 1.05.
    const glm::vec2 corners[4] = {{-grow.x, -grow.y}, {1 + grow.x, -grow.y}, {1 + grow.x, 1 + grow.y}, {-grow.x, 1 + grow.y}};
    for (const glm::vec2& local : corners) {
        vertices.push_back({command.origin + command.xAxis * local.x + command.yAxis * local.y, local, glm::vec2(0.0f),
                            command.colour, shape, fill});
    }
}

void UiMesh::AddIcon(const UiCommand& command) {
    const glm::vec4 shape(Icon, 0.0f, 0.0f, 0.0f);
    const glm::vec4 fill(0.0f);
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& local : corners) {
        // The atlas is stored top row first: the quad's bottom samples the cell's bottom.
        const glm::vec2 uv(glm::mix(command.uvMin.x, command.uvMax.x, local.x), glm::mix(command.uvMax.y, command.uvMin.y, local.y));
        vertices.push_back({command.origin + command.xAxis * local.x + command.yAxis * local.y, local, uv, command.colour, shape, fill});
    }
}

void UiMesh::AddText(const UiCommand& command, FontAtlas& font) {
    const float width = command.Width();
    const float height = command.Height();
    if (width <= 0.0f || height <= 0.0f) return;
    // The glyph list is a member so that its storage is reused from one text to the next.
    glyphs_.clear();
    LayOutText(font, DecodeUtf8(command.text), command.fontPixels, {width, height}, command.alignment, glyphs_);
    // Glyph corners come in pixels inside the width x height box, so the edges are cut to unit
    // length here. Multiplying by the full edge vectors would scale the letters a second time.
    const glm::vec2 across = command.xAxis / width;
    const glm::vec2 up = command.yAxis / height;
    const glm::vec4 shape(command.outline ? OutlinedGlyph : Glyph, 0.0f, 0.0f, 0.0f);
    const glm::vec4 fill(0.0f);
    for (const GlyphQuad& glyph : glyphs_) {
        const glm::vec2 at[4] = {glyph.min, {glyph.max.x, glyph.min.y}, glyph.max, {glyph.min.x, glyph.max.y}};
        const glm::vec2 uv[4] = {glyph.uvMin, {glyph.uvMax.x, glyph.uvMin.y}, glyph.uvMax, {glyph.uvMin.x, glyph.uvMax.y}};
        for (int i = 0; i < 4; ++i) {
            vertices.push_back({command.origin + across * at[i].x + up * at[i].y, glm::vec2(0.0f), uv[i], command.colour,
                                shape, fill});
        }
    }
}

}  // namespace engine
