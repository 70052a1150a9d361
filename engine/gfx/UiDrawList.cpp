/*
 * Appends commands to the draw list and measures their edges. Texts and axis-aligned rectangles go
 * through the quad path, which sets placement and colour and leaves the other fields at their
 * defaults for the caller to change through the returned reference.
 */
#include "engine/gfx/UiDrawList.h"

#include <glm/geometric.hpp>

namespace engine {

float UiCommand::Width() const { return glm::length(xAxis); }
float UiCommand::Height() const { return glm::length(yAxis); }

// The reference points into the vector, so it holds only until the next command is added or the
// list is cleared.
UiCommand& UiDrawList::AddQuad(glm::vec2 origin, glm::vec2 xAxis, glm::vec2 yAxis, glm::vec4 colour) {
    UiCommand& command = commands.emplace_back();
    command.kind = UiCommand::Kind::Quad;
    command.origin = origin;
    command.xAxis = xAxis;
    command.yAxis = yAxis;
    command.colour = colour;
    return command;
}

UiCommand& UiDrawList::AddText(glm::vec2 origin, glm::vec2 xAxis, glm::vec2 yAxis, glm::vec4 colour, std::string text,
                               float fontPixels, TextAlignment alignment) {
    UiCommand& command = AddQuad(origin, xAxis, yAxis, colour);
    command.kind = UiCommand::Kind::Text;
    command.text = std::move(text);
    command.fontPixels = fontPixels;
    command.alignment = alignment;
    return command;
}

UiCommand& UiDrawList::AddRect(glm::vec2 min, glm::vec2 max, glm::vec4 colour) {
    return AddQuad(min, {max.x - min.x, 0.0f}, {0.0f, max.y - min.y}, colour);
}

}  // namespace engine
