/*
 * Checks the geometry beneath the colliders on bare WorldShape values, with no world or nodes
 * involved. Small tables of shapes with distances worked out by hand pin down overlap, bounding
 * boxes and ray entry, mostly in pairs just inside and just outside the limit. Another test holds
 * a shape moved in place by NodeShape to exact equality with one built afresh. Spheres, capsules
 * and turned boxes all take part, and touching counts as overlapping.
 */
#include <initializer_list>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/WorldShape.h"

namespace {

using engine::WorldShape;

// Positive angles turn +x towards -z, so at 45 degrees the local -x face looks along (-1, 0, 1).
glm::mat3 Yaw(float degrees) { return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))); }

// Takes half the edge: the default cube spans -1 to 1 about its centre, so two of them 2 apart
// share a face.
WorldShape Cube(const glm::vec3& center, float half = 1.0f, float yawDegrees = 0.0f) {
    return WorldShape::Box(center, Yaw(yawDegrees), glm::vec3(half));
}

TEST(Shapes, OverlapAcrossEveryPairOfKinds) {
    // Limits behind the less obvious rows: the corner (1, 1, 1) is 0.866 from (1.5, 1.5, 1.5),
    // between the radii 0.86 and 0.87. The crossed capsules' axes are 1.5 apart, which 0.75 + 0.75
    // just reaches and 0.7 + 0.7 does not. The cubes apart on a diagonal overlap along x and z
    // (2.2 against 2 × 1.414), so only an axis of the turned cubes separates them: 3.11 between
    // centres against a reach of 1 each.
    struct Case {
        const char* what;
        WorldShape first;
        WorldShape second;
        bool overlap;
    };
    const glm::vec3 x(1, 0, 0);
    for (const auto& c : std::initializer_list<Case>{
             {"cubes sharing a face", Cube({0, 0, 0}), Cube({2, 0, 0}), true},
             {"cubes a hair apart", Cube({0, 0, 0}), Cube({2.01f, 0, 0}), false},
             // A cube turned 45 degrees reaches 1.414 from its centre along x.
             {"turned cube's edge inside", Cube({0, 0, 0}), Cube({2.3f, 0, 0}, 1, 45), true},
             {"turned cube's edge short", Cube({0, 0, 0}), Cube({2.5f, 0, 0}, 1, 45), false},
             {"turned cubes apart on a diagonal", Cube({0, 0, 0}, 1, 45), Cube({2.2f, 0, 2.2f}, 1, 45), false},
             {"capsule touching a side", Cube({0, 0, 0}), WorldShape::Capsule({1.5f, -3, 0}, {1.5f, 3, 0}, 0.5f), true},
             {"capsule short of a side", Cube({0, 0, 0}), WorldShape::Capsule({1.5f, -3, 0}, {1.5f, 3, 0}, 0.49f),
              false},
             {"capsule's end touching a side", Cube({0, 0, 0}), WorldShape::Capsule({1.5f, 0, 0}, {4, 0, 0}, 0.5f),
              true},
             {"capsule's end short of a side", Cube({0, 0, 0}), WorldShape::Capsule({4, 0, 0}, {1.5f, 0, 0}, 0.49f),
              false},
             {"thin capsule from inside out", Cube({0, 0, 0}), WorldShape::Capsule({0.5f, 0, 0}, {5, 5, 5}, 0.01f),
              true},
             // Nearest to the edge at x = y = 1 from the segment's middle (2.5, 2.5): 2.121 away.
             {"slanted capsule reaching an edge", Cube({0, 0, 0}), WorldShape::Capsule({2, 3, 0}, {4, 1, 0}, 2.13f),
              true},
             {"slanted capsule short of an edge", Cube({0, 0, 0}), WorldShape::Capsule({2, 3, 0}, {4, 1, 0}, 2.1f),
              false},
             {"sphere at a corner", Cube({0, 0, 0}), WorldShape::Sphere({1.5f, 1.5f, 1.5f}, 0.87f), true},
             {"sphere short of a corner", Cube({0, 0, 0}), WorldShape::Sphere({1.5f, 1.5f, 1.5f}, 0.86f), false},
             {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({0, 0, 2}, 1), true},
             {"crossed capsules", WorldShape::Capsule(-x, x, 0.75f),
              WorldShape::Capsule({0, 1.5f, -1}, {0, 1.5f, 1}, 0.75f), true},
             {"crossed capsules apart", WorldShape::Capsule(-x, x, 0.7f),
              WorldShape::Capsule({0, 1.5f, -1}, {0, 1.5f, 1}, 0.7f), false},
             {"sphere beyond a capsule's end", WorldShape::Capsule(-x, x, 0.5f), WorldShape::Sphere({2.6f, 0, 0}, 1),
              false},
         }) {
        EXPECT_EQ(engine::ShapesOverlap(c.first, c.second), c.overlap) << c.what;
        // The answer may not depend on argument order, even where the two shapes are of different
        // kinds.
        EXPECT_EQ(engine::ShapesOverlap(c.second, c.first), c.overlap) << c.what << " (swapped)";
    }
}

TEST(Shapes, BoxAroundATurnedBoxAndACapsule) {
    const engine::Bounds turned = WorldShape::Box({1, 0, 0}, Yaw(45), {1, 2, 1}).Aabb();
    // Half extents of 1 by 1 turned 45 degrees reach the square root of 2 along x and z, here
    // measured from the centre at x = 1.
    EXPECT_NEAR(turned.min.x, 1 - 1.41421f, 1e-5f);
    EXPECT_NEAR(turned.max.z, 1.41421f, 1e-5f);
    // A turn about y leaves the height alone, so the half extent of 2 comes through unchanged.
    EXPECT_FLOAT_EQ(turned.max.y, 2.0f);
    const engine::Bounds capsule = WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f).Aabb();
    // The segment from y = 0 to y = 2 grows by the radius on every side, giving -0.5 to 2.5. These
    // values are exact in float, so no tolerance is needed.
    EXPECT_EQ(capsule, (engine::Bounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 2.5f, 0.5f}}));
}

// A walker's shape is moved in place step after step; it must stay the shape made afresh
// at each position, every part of it, or a zone would see a body where it no longer is.
TEST(Shapes, ShapeMovedInPlaceIsTheShapeMadeThere) {
    engine::NodeShape box;
    box.kind = WorldShape::Kind::Box;
    box.offset = {0.1f, 0.5f, -0.3f};
    box.axes = Yaw(33);
    box.halfExtents = {0.4f, 1.0f, 0.25f};
    engine::NodeShape capsule;
    capsule.kind = WorldShape::Kind::Capsule;
    capsule.offset = {0.0f, 0.9f, 0.05f};
    capsule.along = {0.1f, 0.55f, -0.02f};
    capsule.radius = 0.35f;
    // A sphere here is a capsule whose segment has no length: the kind stays Capsule, with point
    // set and along zeroed.
    engine::NodeShape sphere = capsule;
    sphere.point = true;
    sphere.along = glm::vec3(0.0f);
    // A stay at the origin, a small step, a long jump, and a place where rounding bites: near 3e5
    // neighbouring floats are about 0.03 apart, so adding the offsets in a different order or form
    // could give a different result.
    const glm::vec3 steps[] = {{0.0f, 0.0f, 0.0f}, {0.0371f, 0.0f, 0.0123f}, {-7.3f, 0.25f, 19.1f}, {1e-7f, 0, 3e5f}};
    for (const engine::NodeShape* around : {&box, &capsule, &sphere}) {
        // Starts away from all the steps and is then carried through them without being rebuilt,
        // so any part MoveTo failed to update would still show the previous position.
        WorldShape moved = around->At({2.0f, 0.0f, -1.0f});
        for (const glm::vec3& at : steps) {
            const engine::Bounds bounds = around->MoveTo(at, moved);
            const WorldShape fresh = around->At(at);
            // Compared without tolerance: moving in place has to round exactly as building afresh
            // does.
            EXPECT_TRUE(moved == fresh) << "kind " << static_cast<int>(around->kind) << " at x " << at.x;
            EXPECT_EQ(bounds, fresh.Aabb()) << "kind " << static_cast<int>(around->kind) << " at x " << at.x;
        }
    }
}

TEST(Shapes, RaysEnterEachKindAtItsSurface) {
    struct Case {
        const char* what;
        WorldShape shape;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        // Empty for an expected miss, in which case normal is not looked at. Misses include a ray
        // that starts inside a shape, since leaving through the far surface is no hit, and a shape
        // lying behind the origin.
        std::optional<float> distance;
        glm::vec3 normal;
    };
    // Unit vectors, so distances along the ray are world distances: from y = 3 down to a box top
    // at y = 1 is 2.0, which a reach of 1.9 misses. The ray at y = 1.25 passes 0.25 above the
    // capsule's segment end and so meets the cap of radius 0.5 at x = -0.433, the root of 0.25 -
    // 0.0625.
    const glm::vec3 down(0, -1, 0);
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 along(1, 0, 0);
    for (const auto& c : std::initializer_list<Case>{
             {"box top", Cube({0, 0, 0}), {0.5f, 3, 0.5f}, down, 10, 2.0f, up},
             {"box beyond reach", Cube({0, 0, 0}), {0.5f, 3, 0.5f}, down, 1.9f, std::nullopt, {}},
             {"box missed", Cube({0, 0, 0}), {1.5f, 3, 0}, down, 10, std::nullopt, {}},
             {"from inside a box", Cube({0, 0, 0}), {0, 0.5f, 0}, down, 10, std::nullopt, {}},
             // The face of local x = -1 faces (-1, 0, 1) and crosses z = 0.2 at x = -1.2142.
             {"turned box's face", Cube({0, 0, 0}, 1, 45), {-5, 0, 0.2f}, along, 10, 5 - 1.2142136f,
              glm::normalize(glm::vec3(-1, 0, 1))},
             {"sphere", WorldShape::Sphere({0, 0, 0}, 1), {-5, 0, 0}, along, 10, 4.0f, -along},
             {"capsule side", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {-5, 0.5f, 0}, along, 10, 4.5f,
              -along},
             {"capsule cap from above", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0, 5, 0}, down, 10, 3.5f,
              up},
             {"capsule cap from the side", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {-5, 1.25f, 0}, along,
              10, 5 - 0.4330127f, glm::normalize(glm::vec3(-0.4330127f, 0.25f, 0))},
             {"from inside a capsule", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0, 0, 0}, along, 10,
              std::nullopt, {}},
             {"capsule behind", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {5, 0, 0}, along, 10,
              std::nullopt, {}},
         }) {
        const auto hit = engine::RaycastShape(c.shape, c.origin, c.direction, c.maxDistance);
        // Ends the test on a mismatch, because the distance check below dereferences the expected
        // optional.
        ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, *c.distance, 1e-4f) << c.what;
        // The length of the difference bounds all three components at once and leaves room for
        // rounding in the slanted normals.
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f) << c.what;
    }
}

}  // namespace
