#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

/// Where a finger taps a button: the middle of its rectangle on screen, in pixels; its
/// node's position for a button without one.
inline glm::vec2 ButtonCentre(const engine::Button& button) {
    const auto* rect = button.GetNode()->GetComponent<engine::UiRect>();
    return rect ? rect->ScreenRect().Center() : glm::vec2(button.GetNode()->Position());
}
