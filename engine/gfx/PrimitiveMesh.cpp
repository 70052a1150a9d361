/*
 * Builds the triangles of the unit shapes, and of one flat quad, in plain memory. BuildMesh hands
 * an empty mesh to one shape function, which appends points through Add and passes the indices it
 * returns to Quad or, for a cylinder's ends, straight into the index list. Points are shared where
 * the surface is smooth and repeated where its normal breaks, as at the edge of a box. The curved
 * shapes take their directions from Around.
 */
#include "engine/gfx/PrimitiveMesh.h"

#include <cmath>

namespace engine {
namespace {

constexpr float Pi = 3.14159265f;
constexpr int Segments = 24;  // around; enough for round silhouettes at phone sizes
constexpr int Rings = 12;     // pole to pole (even: capsules split at the equator)

// Returns the new vertex's index in 16 bits, so a mesh must stay within 65536 vertices. The
// largest here is the capsule: 14 rows of 25 points, or 350.
std::uint16_t Add(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal, float cap = 0.0f) {
    mesh.vertices.push_back({position, normal, cap});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

// A quad a-b-c-d, counter-clockwise seen from outside.
void Quad(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

void Box(MeshData& mesh) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Each face has four vertices of its own, 24 in all, since the faces meeting at a corner need
    // different normals there.
    for (const glm::vec3& n : normals) {
        // Two axes across the face such that u x v = n.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y) : glm::vec3(-n.z, 0, n.x);
        // For n = +X, u is +Z and v is X x Z = -Y; u x v is then +X again, so a-b-c-d runs
        // counter-clockwise from outside.
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 centre = n * 0.5f;
        const std::uint16_t a = Add(mesh, centre - u * 0.5f - v * 0.5f, n);
        const std::uint16_t b = Add(mesh, centre + u * 0.5f - v * 0.5f, n);
        const std::uint16_t c = Add(mesh, centre + u * 0.5f + v * 0.5f, n);
        const std::uint16_t d = Add(mesh, centre - u * 0.5f + v * 0.5f, n);
        Quad(mesh, a, b, c, d);
    }
}

glm::vec3 Around(int segment) {
    const float angle = 2.0f * Pi * static_cast<float>(segment) / Segments;
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

void Cylinder(MeshData& mesh) {
    const auto sideStart = static_cast<std::uint16_t>(mesh.vertices.size());
    // One column more than there are segments: the last repeats the first, so the loop below can
    // use base + 2 and base + 3 without wrapping round.
    for (int i = 0; i <= Segments; ++i) {
        const glm::vec3 n = Around(i);
        Add(mesh, n * 0.5f + glm::vec3(0, -0.5f, 0), n);
        Add(mesh, n * 0.5f + glm::vec3(0, 0.5f, 0), n);
    }
    for (int i = 0; i < Segments; ++i) {
        const auto base = static_cast<std::uint16_t>(sideStart + 2 * i);
        // Around() turns from +X towards +Z, which seen from outside runs clockwise.
        Quad(mesh, base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 3),
             static_cast<std::uint16_t>(base + 2));
    }
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0, side, 0);
        const std::uint16_t centre = Add(mesh, n * 0.5f, n);
        const auto ringStart = static_cast<std::uint16_t>(mesh.vertices.size());
        for (int i = 0; i < Segments; ++i) Add(mesh, Around(i) * 0.5f + n * 0.5f, n);
        for (int i = 0; i < Segments; ++i) {
            const auto a = static_cast<std::uint16_t>(ringStart + i);
            const auto b = static_cast<std::uint16_t>(ringStart + (i + 1) % Segments);
            // Turning from +X to +Z gives a normal of -Y, so the top disc swaps the two rim points
            // and the bottom one keeps their order.
            if (side > 0) mesh.indices.insert(mesh.indices.end(), {centre, b, a});
            else mesh.indices.insert(mesh.indices.end(), {centre, a, b});
        }
    }
}

// A sphere of diameter 1 from rings of latitude. With `split`, the equator is doubled so
// that the upper half carries cap +1 and the lower half cap -1, joined by a band.
void Sphere(MeshData& mesh, bool split) {
    const auto start = static_cast<std::uint16_t>(mesh.vertices.size());
    std::vector<int> rings;
    for (int r = 0; r <= Rings; ++r) {
        rings.push_back(r);
        if (split && r == Rings / 2) rings.push_back(r);
    }
    // With split there are 14 rows: k = 6 and k = 7 both lie on the equator, the first with cap +1
    // and the second with cap -1. The band between them has no height until the caps are pulled
    // apart.
    for (std::size_t k = 0; k < rings.size(); ++k) {
        const float polar = Pi * static_cast<float>(rings[k]) / Rings;
        const bool upper = !split || k <= static_cast<std::size_t>(Rings / 2);
        const float cap = split ? (upper ? 1.0f : -1.0f) : 0.0f;
        for (int i = 0; i <= Segments; ++i) {
            const glm::vec3 around = Around(i);
            const glm::vec3 n(around.x * std::sin(polar), std::cos(polar), around.z * std::sin(polar));
            Add(mesh, n * 0.5f, n, cap);
        }
    }
    const int row = Segments + 1;
    for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
        for (int i = 0; i < Segments; ++i) {
            // Row k begins at start + 25 * k. In the rows that touch a pole one triangle of each
            // quad collapses to a line and covers nothing.
            const auto a = static_cast<std::uint16_t>(start + k * row + i);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + row + 1);
            const auto d = static_cast<std::uint16_t>(a + row);
            Quad(mesh, a, b, c, d);
        }
    }
}

void Plane(MeshData& mesh) {
    const glm::vec3 n(0, 1, 0);
    const std::uint16_t a = Add(mesh, {-0.5f, 0, -0.5f}, n);
    const std::uint16_t b = Add(mesh, {-0.5f, 0, 0.5f}, n);
    const std::uint16_t c = Add(mesh, {0.5f, 0, 0.5f}, n);
    const std::uint16_t d = Add(mesh, {0.5f, 0, -0.5f}, n);
    Quad(mesh, a, b, c, d);
}

}  // namespace

MeshData BuildMesh(PrimitiveShape shape) {
    MeshData mesh;
    switch (shape) {
        case PrimitiveShape::Box: Box(mesh); break;
        case PrimitiveShape::Cylinder: Cylinder(mesh); break;
        case PrimitiveShape::Sphere: Sphere(mesh, false); break;
        case PrimitiveShape::Capsule: Sphere(mesh, true); break;
        case PrimitiveShape::Plane: Plane(mesh); break;
        case PrimitiveShape::Composite:
        case PrimitiveShape::Model: break;
    }
    return mesh;
}

// Its edge is 2, not 1 as for the unit shapes, so scaling it by r gives a half width of r.
MeshData BuildQuad() {
    MeshData mesh;
    const glm::vec3 n(0, 0, 1);
    const std::uint16_t a = Add(mesh, {-1, -1, 0}, n);
    const std::uint16_t b = Add(mesh, {1, -1, 0}, n);
    const std::uint16_t c = Add(mesh, {1, 1, 0}, n);
    const std::uint16_t d = Add(mesh, {-1, 1, 0}, n);
    Quad(mesh, a, b, c, d);
    return mesh;
}

}  // namespace engine
