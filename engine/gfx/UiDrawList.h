#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

/// How a screen quad is cut: a plain rectangle, one with round corners, or an ellipse.
enum class UiShape { Rect, Rounded, Ellipse };

/// One thing the screen shows, in screen pixels (origin bottom-left): a quad or a text,
/// spanned by `origin` (the rectangle's lower-left corner) and its edge vectors, so that
/// rotated and scaled nodes draw as they are placed.
struct UiCommand {
    enum class Kind { Quad, Text, Icon };
    Kind kind = Kind::Quad;
    glm::vec2 origin{0.0f};
    glm::vec2 xAxis{0.0f};
    glm::vec2 yAxis{0.0f};
    /// RGBA 0..1, with every screen group's alpha applied.
    glm::vec4 colour{1.0f};

    // Quads.
    UiShape shape = UiShape::Rect;
    /// Corner radius in pixels (Rounded).
    float cornerRadius = 0.0f;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    /// Width of the soft edge in pixels: 0 draws a crisp edge; a drop shadow uses more.
    float blur = 0.0f;

    // Icons: the rectangle of the icon atlas drawn, tinted by `colour`.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};

    // Texts.
    std::string text;
    /// Letter height in pixels.
    float fontPixels = 0.0f;
    TextAlignment alignment = TextAlignment::Centre;
    /// Drawn with a dark outline (light text over a busy picture).
    bool outline = false;

    float Width() const;
    float Height() const;
};

/// The screen's commands in drawing order, back to front. The Add functions take their
/// arguments by value, so that a caller may pass fields of a command it added before.
struct UiDrawList {
    std::vector<UiCommand> commands;

    UiCommand& AddQuad(glm::vec2 origin, glm::vec2 xAxis, glm::vec2 yAxis, glm::vec4 colour);
    UiCommand& AddText(glm::vec2 origin, glm::vec2 xAxis, glm::vec2 yAxis, glm::vec4 colour,
                       std::string text, float fontPixels, TextAlignment alignment);
    /// An axis-aligned quad from `min` to `max`.
    UiCommand& AddRect(glm::vec2 min, glm::vec2 max, glm::vec4 colour);
    void Clear() { commands.clear(); }
};

}  // namespace engine
