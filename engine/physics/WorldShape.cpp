/*
 * Places collider shapes in the world and answers two questions about them: whether two of them
 * share a point, and where a ray first enters one. The public functions look only at the kinds and
 * pass the work to the helpers in the unnamed namespace. A sphere goes through the capsule code as
 * a segment of no length, so the segment helpers have to cope with coincident ends. Boxes are met
 * in their own frame, where they are three pairs of axis-aligned planes. The overlap tests count
 * touching as overlap, and those that measure distance compare squares to avoid roots.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {
namespace {

// Compared with squared lengths as well as with single direction components: as a squared length
// it makes any segment shorter than about 1e-6 m count as a point.
constexpr float Tiny = 1e-12f;

// Projects the point onto the line and clamps to the ends: from (0,0,0) to (2,0,0), the point
// (3,1,0) gives t = 6/4 = 1.5, clamped to 1, so the answer is b.
glm::vec3 ClosestOnSegment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    // A sphere's segment has equal ends, and the division below would be by zero.
    if (lengthSq < Tiny) return a;
    const float t = std::clamp(glm::dot(point - a, ab) / lengthSq, 0.0f, 1.0f);
    return a + ab * t;
}

float DistanceSq(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// Closest points of two segments (Ericson, Real-Time Collision Detection, 5.1.9).
float SegmentSegmentDistanceSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    // Segments that have shrunk to points are taken out first, because a and e are divisors below.
    if (a < Tiny && e < Tiny) return glm::dot(r, r);
    if (a < Tiny) {
        // The first segment is a point, so s stays 0 and only p1 is projected onto the second one.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e < Tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            // The denominator is a * e times the squared sine of the angle between the segments.
            // Near zero they are parallel and no single s is best, so s starts at 0 and t is
            // fitted to it.
            s = denominator > Tiny ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is pulled back to an end, the s found for the old t no longer fits and is
            // projected again from that end. For (0,0,0)-(4,0,0) against (1,1,0)-(1,3,0), s is
            // 0.25 and t is -2/4 = -0.5; t becomes 0, s is again 4/16 = 0.25, and the squared
            // distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return DistanceSq(p1 + d1 * s, p2 + d2 * t);
}

// Clamping gives the nearest point of the box, so a point inside has distance 0. With half extents
// of 1, (3, 0.5, -2) is outside by (2, 0, -1), giving 5.
float PointBoxDistanceSq(const glm::vec3& local, const glm::vec3& half) {
    const glm::vec3 outside = local - glm::clamp(local, -half, half);
    return glm::dot(outside, outside);
}

// Squared distance from a segment to a box centred at the origin, both in the box's frame.
// Along the segment each coordinate lies below, inside or above its slab, and where none of
// them changes the squared distance is one quadratic in t; the slab crossings cut [0, 1]
// into at most seven such pieces, each minimised exactly.
float SegmentBoxDistanceSq(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& half) {
    const glm::vec3 d = p1 - p0;
    // Room for both ends of the segment and two crossings on each of three axes.
    std::array<float, 8> cuts{};
    int count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A coordinate that does not change crosses neither plane, and dividing by it would blow
        // up.
        if (std::abs(d[i]) < Tiny) continue;
        for (float side : {-half[i], half[i]}) {
            const float t = (side - p0[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[count++] = t;
        }
    }
    cuts[count++] = 1.0f;
    std::sort(cuts.begin(), cuts.begin() + count);
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        // No coordinate changes side within a piece, so its midpoint tells the side for the whole
        // of it.
        const glm::vec3 middle = p0 + d * ((t0 + t1) * 0.5f);
        float quadratic = 0.0f;
        float linear = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float side = 0.0f;
            if (middle[i] < -half[i]) side = -half[i];
            else if (middle[i] > half[i]) side = half[i];
            else continue;
            // Sums the terms of (p0 + d * t - side) squared over the axes that lie outside; the
            // sum is least at t = -linear / quadratic. From (-2,3,0) to (2,-1,0) with half extents
            // of 1, the piece 0.25 to 0.5 has only y outside: 16 and -8 give t = 0.5, the point
            // (0,1,0) on the box.
            quadratic += d[i] * d[i];
            linear += d[i] * (p0[i] - side);
        }
        // Without a quadratic part the distance does not vary along the piece (it runs inside the
        // box, say), so any t in it will do.
        const float t = quadratic > Tiny ? std::clamp(-linear / quadratic, t0, t1) : t0;
        best = std::min(best, PointBoxDistanceSq(p0 + d * t, half));
    }
    return best;
}

// Separating-axis test of two oriented boxes (Ericson 4.4.1): the three face normals of
// each box and the nine cross products of their edges.
bool BoxesOverlap(const WorldShape& first, const WorldShape& second) {
    // Keeps near-parallel edge pairs, whose cross product is nearly zero, from reading as
    // separating axes.
    constexpr float Parallel = 1e-6f;
    const glm::vec3& ea = first.halfExtents;
    const glm::vec3& eb = second.halfExtents;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The second box's axes seen from the first. With these the projections below need no
            // cross products. The padding only widens the boxes' reach, so it can turn a near miss
            // into an overlap but not the reverse.
            r[i][j] = glm::dot(first.axes[i], second.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + Parallel;
        }
    }
    const glm::vec3 offset = second.center - first.center;
    const glm::vec3 t{glm::dot(offset, first.axes[0]), glm::dot(offset, first.axes[1]),
                      glm::dot(offset, first.axes[2])};
    // Face normals of the first box: the centres must be further apart than both reaches added.
    // Half extents of 1 reach 1 + 1 = 2 when aligned, but about 1 + 1.41 when the second box is
    // turned by 45 degrees.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    // Cross products of edge i of the first box and edge j of the second. Each box's own edge is
    // perpendicular to that axis and adds nothing, which leaves two terms per box.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool BoxCapsuleOverlap(const WorldShape& box, const WorldShape& capsule) {
    // The transpose undoes the rotation only because the axes are perpendicular unit columns;
    // scaled axes would give wrong distances.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 p0 = toLocal * (capsule.a - box.center);
    const glm::vec3 p1 = toLocal * (capsule.b - box.center);
    const float reachSq = capsule.radius * capsule.radius;
    // The ends are points of the segment: one within reach settles it without the pieces
    // (a body standing in a zone, nearly every test the trigger pass makes).
    if (PointBoxDistanceSq(p0, box.halfExtents) <= reachSq || PointBoxDistanceSq(p1, box.halfExtents) <= reachSq)
        return true;
    // Both ends can be out of reach while the middle passes through the box, as with a long
    // capsule across a thin zone.
    return SegmentBoxDistanceSq(p0, p1, box.halfExtents) <= reachSq;
}

std::optional<ShapeHit> RaycastBox(const WorldShape& box, const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance) {
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 o = toLocal * (origin - box.center);
    // Rotated but not moved, so it keeps its unit length and the distances found in the box's
    // frame hold in the world.
    const glm::vec3 d = toLocal * direction;
    // The ray is inside the box while it is between all three pairs of planes: from the latest
    // entry to the earliest exit.
    float enter = -std::numeric_limits<float>::max();
    float exit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        if (std::abs(d[i]) < Tiny) {
            // Running parallel to these planes, the ray is either between them all along or misses
            // the box.
            if (o[i] < -h || o[i] > h) return std::nullopt;
            continue;
        }
        float entry = (-h - o[i]) / d[i];
        float leave = (h - o[i]) / d[i];
        // A ray going the negative way meets the far plane first. From -5 heading +1 with h = 1,
        // entry is 4, leave is 6 and the normal points to -1, against the travel.
        if (entry > leave) std::swap(entry, leave);
        if (entry > enter) {
            enter = entry;
            enterAxis = i;
            enterSign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, leave);
        if (enter > exit) return std::nullopt;
    }
    // A negative entry means that the ray starts inside the box or has it behind; a start exactly
    // on the face it enters by is a hit at 0.
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return std::nullopt;
    return ShapeHit{enter, box.axes[enterAxis] * enterSign};
}

// The entering root of a ray against a sphere the ray starts outside of.
std::optional<float> RaySphere(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& center,
                               float radius) {
    const glm::vec3 oc = origin - center;
    const float b = glm::dot(oc, direction);
    const float c = glm::dot(oc, oc) - radius * radius;
    // With a unit direction the quadratic is t * t + 2 * b * t + c = 0, so the factors of 2 and 4
    // drop out. From 5 m away, aimed at the centre of a sphere of radius 1: b = -5, c = 24, h = 1
    // and t = 4.
    const float h = b * b - c;
    if (h < 0.0f) return std::nullopt;
    const float t = -b - std::sqrt(h);
    if (t < 0.0f) return std::nullopt;
    return t;
}

std::optional<ShapeHit> RaycastCapsule(const WorldShape& capsule, const glm::vec3& origin,
                                       const glm::vec3& direction, float maxDistance) {
    const float radiusSq = capsule.radius * capsule.radius;
    // Must come first: the roots below are entering ones only for an origin that is not inside.
    if (DistanceSq(origin, ClosestOnSegment(origin, capsule.a, capsule.b)) < radiusSq) return std::nullopt;
    float best = std::numeric_limits<float>::max();
    const glm::vec3 ba = capsule.b - capsule.a;
    const float baba = glm::dot(ba, ba);
    if (baba > Tiny) {
        // The side: an infinite cylinder around the segment, kept where the hit projects
        // between the ends.
        const glm::vec3 oa = origin - capsule.a;
        const float bard = glm::dot(ba, direction);
        const float baoa = glm::dot(ba, oa);
        // The cylinder's equation is multiplied through by baba, which spares normalising the
        // segment. qa falls to zero as the ray becomes parallel to it; then the side gives no hit
        // and the end spheres decide.
        const float qa = baba - bard * bard;
        const float qb = baba * glm::dot(direction, oa) - baoa * bard;
        const float qc = baba * glm::dot(oa, oa) - baoa * baoa - radiusSq * baba;
        const float h = qb * qb - qa * qc;
        if (qa > Tiny && h >= 0.0f) {
            const float t = (-qb - std::sqrt(h)) / qa;
            // The hit's projection on the segment, scaled by its length: for a segment of 2 m it
            // runs from 0 to 4 between the ends.
            const float along = baoa + t * bard;
            if (t >= 0.0f && along > 0.0f && along < baba) best = t;
        }
    }
    for (const glm::vec3& end : {capsule.a, capsule.b}) {
        if (auto t = RaySphere(origin, direction, end, capsule.radius); t && *t < best) best = *t;
    }
    // A miss leaves best at the float maximum, so this also turns misses away for every smaller
    // maxDistance.
    if (best > maxDistance) return std::nullopt;
    const glm::vec3 point = origin + direction * best;
    const glm::vec3 outward = point - ClosestOnSegment(point, capsule.a, capsule.b);
    const float length = glm::length(outward);
    // With a radius of 0 the hit can lie on the segment itself, where no outward direction exists.
    return ShapeHit{best, length > 0.0f ? outward / length : -direction};
}

}  // namespace

// The capsule fields keep their defaults, so they cannot make two equal boxes compare unequal;
// Capsule does the same with the box fields.
WorldShape WorldShape::Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents) {
    WorldShape shape;
    shape.kind = Kind::Box;
    shape.center = center;
    shape.axes = axes;
    shape.halfExtents = halfExtents;
    return shape;
}

WorldShape WorldShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape shape;
    shape.kind = Kind::Capsule;
    shape.center = (a + b) * 0.5f;
    shape.a = a;
    shape.b = b;
    shape.radius = radius;
    return shape;
}

WorldShape NodeShape::At(const glm::vec3& position) const {
    const glm::vec3 middle = position + offset;
    if (kind == WorldShape::Kind::Box) return WorldShape::Box(middle, axes, halfExtents);
    if (point) return WorldShape::Sphere(middle, radius);
    return WorldShape::Capsule(middle - along, middle + along, radius);
}

// Expects a shape of this same kind, since the axes, half extents and radius are not written
// again.
Bounds NodeShape::MoveTo(const glm::vec3& position, WorldShape& shape) const {
    // The same operations as At and Aabb, in the same order.
    const glm::vec3 middle = position + offset;
    if (kind == WorldShape::Kind::Box) {
        shape.center = middle;
        return shape.Aabb();
    }
    // Worked out in locals and stored once: `position` may be one of the shape's own parts.
    glm::vec3 a = middle;
    glm::vec3 b = middle;
    if (!point) {
        a = middle - along;
        b = middle + along;
    }
    shape.a = a;
    shape.b = b;
    // Taken from the ends, as Capsule does, and not from middle: rounding could make the two
    // differ in the last bit, which the exact operator== would report as a change.
    shape.center = (a + b) * 0.5f;
    const glm::vec3 r(radius);
    return {glm::min(a, b) - r, glm::max(a, b) + r};
}

Bounds WorldShape::Aabb() const {
    if (kind == Kind::Capsule) {
        const glm::vec3 r(radius);
        return {glm::min(a, b) - r, glm::max(a, b) + r};
    }
    // Each turned edge adds its share to every world axis: half extents of 1 turned 45 degrees
    // about y reach about 1.41 along x and z, and still 1 along y.
    const glm::vec3 extent = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                             glm::abs(axes[2]) * halfExtents.z;
    return {center - extent, center + extent};
}

bool WorldShape::operator==(const WorldShape& other) const {
    // A shape with a NaN part that is compared here is unequal even to itself, so it reads as
    // changed each time.
    return kind == other.kind && center == other.center && axes == other.axes && halfExtents == other.halfExtents &&
           a == other.a && b == other.b && radius == other.radius;
}

bool ShapesOverlap(const WorldShape& first, const WorldShape& second) {
    using Kind = WorldShape::Kind;
    if (first.kind == Kind::Box && second.kind == Kind::Box) return BoxesOverlap(first, second);
    if (first.kind == Kind::Box) return BoxCapsuleOverlap(first, second);
    if (second.kind == Kind::Box) return BoxCapsuleOverlap(second, first);
    // Capsules meet when their segments come within the sum of the radii: 0.3 and 0.5 reach 0.8,
    // compared as 0.64.
    const float reach = first.radius + second.radius;
    return SegmentSegmentDistanceSq(first.a, first.b, second.a, second.b) <= reach * reach;
}

std::optional<ShapeHit> RaycastShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance) {
    if (shape.kind == WorldShape::Kind::Box) return RaycastBox(shape, origin, direction, maxDistance);
    return RaycastCapsule(shape, origin, direction, maxDistance);
}

}  // namespace engine
