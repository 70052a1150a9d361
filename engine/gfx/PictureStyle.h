#pragma once
#include <glm/vec4.hpp>

#include "engine/gfx/UiDrawList.h"

namespace engine {

/// How one picture name is drawn (see PictureBook, which reads them from data): a plate
/// of a shape with an optional soft drop shadow, and an icon of the icon atlas over its
/// middle. A picture whose Image keeps the default white colour takes the style's colour.
struct PictureStyle {
    UiShape shape = UiShape::Rect;
    /// Corner radius as a fraction of the shorter side (Rounded); 0.5 makes a pill.
    float cornerFraction = 0.0f;
    bool dropShadow = false;
    /// Whether the plate is drawn at all; without it only the icon shows (a money note).
    bool plate = true;
    /// Cell of the icon atlas, or -1 for none.
    int icon = -1;
    /// The icon's side as a fraction of the plate's shorter side.
    float iconScale = 0.7f;
    /// A switch draws a round knob at the end its state names (on: right) and the state's
    /// word in the rest, so the state reads at a glance.
    enum class Switch { None, On, Off };
    Switch toggle = Switch::None;
    /// The colour of an image left white; alpha 0 keeps white.
    glm::vec4 defaultColour{0.0f};
};

}  // namespace engine
