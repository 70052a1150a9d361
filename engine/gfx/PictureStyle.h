#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "engine/gfx/UiDrawList.h"

namespace engine {

/// How a picture name is drawn. The game has no bitmap atlas: pictures are drawn shapes,
/// chosen by words in their names (case does not matter), first match wins:
///  "circle", "disc", "dot", "ring", "knob"  -> an ellipse;
///  "bar", "fill", "pill", "toggle"          -> a pill (corners of half the height);
///                                              a toggle ending in "on" green with its
///                                              knob right and "ON", else grey, knob
///                                              left and "OFF";
///  "money", "cash", "note", "coin"          -> a green note with "$";
///  "close"                                  -> a red circle with a cross;
///  "setting", "gear"                        -> a rounded button with a gear;
///  "home"; "music", "sound"; "vibrat"; "play"; "lock"; "speed"; "upgrade", "capacity";
///  "meter", "gauge", "bonus" (a "dial" is an ellipse); "star"; "video", "reward",
///  the word "ad" or "ads"
///                                           -> a rounded button with that symbol;
///  "panel", "button", "btn", "card", "bubble", "frame", "popup", "dialog" -> a rounded
///                                              panel with a soft drop shadow;
///  any other non-empty name                 -> a rounded rectangle;
///  the empty name                           -> a plain rectangle.
/// A picture whose Image keeps the default white colour takes the style's own colour.
struct PictureStyle {
    UiShape shape = UiShape::Rect;
    /// Corner radius as a fraction of the shorter side (Rounded); 0.5 makes a pill.
    float cornerFraction = 0.0f;
    bool dropShadow = false;
    /// A symbol drawn over the middle (UTF-8), or empty.
    std::string icon;
    /// A padlock drawn over the middle (the font has no lock symbol).
    bool padlock = false;
    /// A switch: a round knob at the end its state names ("on" right, else left) and the
    /// state's word in the rest, so the state reads at a glance.
    bool toggle = false;
    bool toggleOn = false;
    /// The colour of an image left white; alpha 0 keeps white.
    glm::vec4 defaultColour{0.0f};
};

/// The style of `picture`.
PictureStyle StyleOf(const std::string& picture);

}  // namespace engine
