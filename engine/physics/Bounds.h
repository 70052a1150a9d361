#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// An axis-aligned box in world space, metres. A plain value: it says where something
/// was when it was measured and does not follow it afterwards.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    /// The box of edge lengths `size` around `center`.
    static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
    /// The middle of the box.
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    /// Full edge lengths along x, y and z.
    glm::vec3 Size() const { return max - min; }
    /// Half the size.
    glm::vec3 Extents() const { return (max - min) * 0.5f; }

    /// Inclusive of the faces.
    bool Contains(const glm::vec3& point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
               point.z <= max.z;
    }
    /// True when the boxes share at least a face.
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    /// Grows the box to hold `other` as well.
    void Encapsulate(const Bounds& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    /// The box grown by `amount` on every side.
    Bounds Expanded(float amount) const { return {min - glm::vec3(amount), max + glm::vec3(amount)}; }

    /// Exact equality of both corners.
    bool operator==(const Bounds& other) const { return min == other.min && max == other.max; }
};

}  // namespace engine
