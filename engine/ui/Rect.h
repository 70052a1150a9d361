#pragma once
#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle: the lower-left and upper-right corners.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    /// Inclusive of the edges.
    bool Contains(const glm::vec2& point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

}  // namespace engine
