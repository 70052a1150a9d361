/*
 * Checks the geometry from BuildMesh and BuildQuad as plain vertex and index data, without an
 * OpenGL context. The first test walks the index list in threes and compares each triangle's
 * winding with its first vertex's normal. The others look at the cap value a capsule's vertices
 * carry and at the facing of the quad.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/gfx/PrimitiveMesh.h"

namespace {

using engine::PrimitiveShape;

TEST(PrimitiveMesh, EveryTriangleWindsOutwardsAndEveryNormalPointsOut) {
    for (const PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Sphere,
                                       PrimitiveShape::Capsule, PrimitiveShape::Plane}) {
        const engine::MeshData mesh = engine::BuildMesh(shape);
        ASSERT_FALSE(mesh.indices.empty()) << static_cast<int>(shape);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        int drawn = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            // The checked at() makes an index past the vertex list throw, where [] would read
            // stray memory.
            const engine::MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
            const engine::MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
            const engine::MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
            // The cross product points to the side from which a, b, c run counter-clockwise:
            // (0,0,0), (1,0,0), (0,1,0) give (0,0,1). Its length is twice the area, so a near-zero
            // length marks a collapsed triangle with no direction to test.
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-7f) continue;  // the poles of a sphere
            ++drawn;
            // Every shape is convex and centred, so outwards is away from the origin; the
            // plane's one face looks up.
            const glm::vec3 out = shape == PrimitiveShape::Plane ? glm::vec3(0, 1, 0) : (a.position + b.position + c.position);
            EXPECT_GT(glm::dot(face, out), 0.0f) << "shape " << static_cast<int>(shape) << " triangle " << i / 3;
            EXPECT_GT(glm::dot(a.normal, face), 0.0f) << "shape " << static_cast<int>(shape) << " triangle " << i / 3;
        }
        // Without this a mesh made wholly of collapsed triangles would pass, as the loop skips
        // them.
        EXPECT_GT(drawn, 0);
        for (const engine::MeshVertex& vertex : mesh.vertices) {
            EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
            EXPECT_LE(std::abs(vertex.position.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(vertex.position.y), 0.5f + 1e-5f);
        }
    }
}

TEST(PrimitiveMesh, CapsuleCapsAreTheUpperAndLowerHalves) {
    const engine::MeshData mesh = engine::BuildMesh(PrimitiveShape::Capsule);
    int upper = 0;
    int lower = 0;
    for (const engine::MeshVertex& vertex : mesh.vertices) {
        // Height alone cannot say which cap a vertex within 1e-4 of the middle belongs to, so
        // those are left out here; the tally below still counts them by their cap value.
        if (vertex.position.y > 1e-4f) {
            EXPECT_EQ(vertex.cap, 1.0f);
        } else if (vertex.position.y < -1e-4f) {
            EXPECT_EQ(vertex.cap, -1.0f);
        }
        upper += vertex.cap > 0.0f;
        lower += vertex.cap < 0.0f;
    }
    EXPECT_EQ(upper, lower);
    for (const PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder}) {
        for (const engine::MeshVertex& vertex : engine::BuildMesh(shape).vertices) EXPECT_EQ(vertex.cap, 0.0f);
    }
}

TEST(PrimitiveMesh, CompositeHasNoMeshAndTheQuadFacesTheViewer) {
    EXPECT_TRUE(engine::BuildMesh(PrimitiveShape::Composite).indices.empty());
    const engine::MeshData quad = engine::BuildQuad();
    ASSERT_EQ(quad.indices.size(), 6u);
    const glm::vec3 face = glm::cross(quad.vertices[quad.indices[1]].position - quad.vertices[quad.indices[0]].position,
                                      quad.vertices[quad.indices[2]].position - quad.vertices[quad.indices[0]].position);
    // Positive z means the corners run counter-clockwise for a viewer on the +z side.
    EXPECT_GT(face.z, 0.0f);
}

}  // namespace
