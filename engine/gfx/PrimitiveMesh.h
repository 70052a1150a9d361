#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderable.h"

namespace engine {

/// One vertex of a unit shape: position, outward normal, and for capsules which cap it
/// belongs to (+1 upper, -1 lower, 0 elsewhere), so that the renderer can stretch the
/// middle without squashing the round ends.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    float cap = 0.0f;
};

/// A unit shape as triangles. Triangles wind so that cross(b - a, c - a) points outwards.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

/// The unit mesh of a drawn shape, centred on the origin: a box of edge 1, a cylinder of
/// diameter and height 1, a sphere of diameter 1, a capsule as a sphere of diameter 1
/// split at its equator into two caps, a plane of 1 x 1 in the x-z plane facing +Y.
/// Composite has no mesh (empty).
MeshData BuildMesh(PrimitiveShape shape);

/// A quad from (-1, -1) to (1, 1) in the x-y plane facing +Z: blob shadows and particles.
MeshData BuildQuad();

}  // namespace engine
