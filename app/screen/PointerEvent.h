#pragma once
#include <glm/vec2.hpp>

/// One change of the primary pointer (mouse button or first finger), as it happened.
/// Positions are framebuffer pixels with the origin at the bottom left, y up, as the
/// engine's pointer takes them.
struct PointerEvent {
    enum class Kind { Press, Move, Release };
    Kind kind;
    glm::vec2 position;
};
