#pragma once
#include <cstdint>
#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Bounds.h"

namespace engine {

/// A collider's shape as placed in the world at one moment, metres. Two kinds cover the
/// three colliders: an oriented box, and a capsule (a segment swept by a radius), of which
/// a sphere is the case with both ends at one point. A plain value: it does not follow its
/// collider once taken.
struct WorldShape {
    enum class Kind : std::uint8_t { Box, Capsule };

    Kind kind = Kind::Box;
    /// Box: its centre. Capsule: the middle of its segment.
    glm::vec3 center{0.0f};
    /// Box: the world directions of its local x, y and z edges, unit columns.
    glm::mat3 axes{1.0f};
    /// Box: half its edge lengths along those axes.
    glm::vec3 halfExtents{0.0f};
    /// Capsule: the ends of its segment (the same point for a sphere).
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    /// Capsule: its radius.
    float radius = 0.0f;

    /// Shapes from their parts, as the fields above describe them.
    static WorldShape Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents);
    static WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
    static WorldShape Sphere(const glm::vec3& center, float radius) { return Capsule(center, center, radius); }

    /// The smallest axis-aligned box around the shape.
    Bounds Aabb() const;

    /// Exact equality of every part (the walkable grid's test for a collider that changed).
    bool operator==(const WorldShape& other) const;
};

/// A collider's shape around its node's position: every part of it that a move of the node
/// alone leaves as it is, so that the shape after such a move takes a few additions instead
/// of turning and scaling it again. At(position) is the very shape a collider's Shape gives
/// with its node there (the same operations in the same order).
struct NodeShape {
    WorldShape::Kind kind = WorldShape::Kind::Box;
    /// From the node's position to the box's centre or the capsule segment's middle.
    glm::vec3 offset{0.0f};
    /// Box: as in WorldShape.
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.0f};
    /// Capsule: from the segment's middle to its end b (its end a lies opposite).
    glm::vec3 along{0.0f};
    float radius = 0.0f;
    /// A sphere: both ends at the middle.
    bool point = false;

    WorldShape At(const glm::vec3& position) const;
    /// Turns `shape`, made by At from this very NodeShape, into At(position) to the bit,
    /// writing only the parts a position changes (a walker's step: its centre, or its
    /// segment's ends), and returns its new box.
    Bounds MoveTo(const glm::vec3& position, WorldShape& shape) const;
};

/// Where a ray met a shape: the distance along the ray and the surface normal there.
struct ShapeHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

/// True when the shapes share at least one point (touching counts).
bool ShapesOverlap(const WorldShape& first, const WorldShape& second);

/// The first point at which a ray from `origin` along the unit vector `direction` enters
/// `shape` within `maxDistance`. A ray that starts inside the shape does not hit it.
std::optional<ShapeHit> RaycastShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance);

}  // namespace engine
