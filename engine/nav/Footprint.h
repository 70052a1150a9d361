#pragma once
#include <array>

#include <glm/vec2.hpp>

#include "engine/physics/WorldShape.h"

namespace engine {

/// What a shape covers of the ground plane seen from above: a convex polygon (a point or a
/// segment at the least) widened by a radius. Ground points are glm::vec2(world x, world z).
struct Footprint {
    std::array<glm::vec2, 8> points{};  // counter-clockwise
    int count = 0;
    float radius = 0.0f;

    /// The exact vertical projection of a box or capsule.
    static Footprint Of(const WorldShape& shape);
    /// Metres from a ground point to the footprint; 0 inside it.
    float Distance(const glm::vec2& point) const;
};

}  // namespace engine
