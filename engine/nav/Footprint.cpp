/*
 * Projects a box or capsule onto the ground by dropping the height, and measures distances to the
 * result. A capsule becomes a point or segment with a radius, a box the convex hull of its eight
 * projected corners with radius 0. Distance relies on the hull's counter-clockwise order to tell
 * inside from outside.
 */
#include "engine/nav/Footprint.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Positive when b lies to the left of the line from o to a, negative to the right, 0 on it: (0,0),
// (1,0), (0,1) gives 1.
float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SegmentDistance(const glm::vec2& point, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    // Clamping keeps the nearest point between the ends. A segment of zero length uses a, which
    // avoids dividing by zero.
    const float t = lengthSq > 0.0f ? std::clamp(glm::dot(point - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return glm::length(point - (a + ab * t));
}

// Andrew's monotone chain over at most eight points; collinear points are dropped.
int ConvexHull(std::array<glm::vec2, 8> input, int count, std::array<glm::vec2, 8>& hull) {
    // Sorting by x, then y, puts equal points side by side, as std::unique needs, and gives the
    // chain its sweep order.
    std::sort(input.begin(), input.begin() + count,
              [](const glm::vec2& a, const glm::vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    count = static_cast<int>(std::unique(input.begin(), input.begin() + count) - input.begin());
    if (count < 3) {
        std::copy(input.begin(), input.begin() + count, hull.begin());
        return count;
    }
    std::array<glm::vec2, 16> chain{};
    int k = 0;
    // The lower side, left to right: a point that does not make a left turn is taken off again.
    for (int i = 0; i < count; ++i) {
        while (k >= 2 && Cross(chain[k - 2], chain[k - 1], input[i]) <= 0.0f) --k;
        chain[k++] = input[i];
    }
    // The upper side, right to left. The limit k + 1 keeps this pass from removing points of the
    // finished lower side.
    for (int i = count - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(chain[k - 2], chain[k - 1], input[i]) <= 0.0f) --k;
        chain[k++] = input[i];
    }
    // The chain ends on its starting point again, so the last entry is dropped. Points a, b, c on
    // one line leave a, c, a, hence a size of 2.
    const int size = std::min(k - 1, 8);
    std::copy(chain.begin(), chain.begin() + size, hull.begin());
    return size;
}

}  // namespace

Footprint Footprint::Of(const WorldShape& shape) {
    Footprint footprint;
    if (shape.kind == WorldShape::Kind::Capsule) {
        footprint.points[0] = {shape.a.x, shape.a.z};
        footprint.points[1] = {shape.b.x, shape.b.z};
        // An upright capsule has both ends over the same ground point, so its footprint is a disc.
        footprint.count = footprint.points[0] == footprint.points[1] ? 1 : 2;
        footprint.radius = shape.radius;
        return footprint;
    }
    std::array<glm::vec2, 8> corners{};
    int count = 0;
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                const glm::vec3 corner = shape.center + shape.axes[0] * (sx * shape.halfExtents.x) +
                                         shape.axes[1] * (sy * shape.halfExtents.y) +
                                         shape.axes[2] * (sz * shape.halfExtents.z);
                corners[count++] = {corner.x, corner.z};
            }
        }
    }
    footprint.count = ConvexHull(corners, count, footprint.points);
    return footprint;
}

float Footprint::Distance(const glm::vec2& point) const {
    float distance = std::numeric_limits<float>::max();
    if (count == 1) {
        distance = glm::length(point - points[0]);
    } else if (count == 2) {
        distance = SegmentDistance(point, points[0], points[1]);
    } else {
        bool inside = true;
        for (int i = 0; i < count; ++i) {
            const glm::vec2& a = points[i];
            const glm::vec2& b = points[(i + 1) % count];
            // Being right of a single edge puts the point outside; a point on an edge counts as
            // inside.
            if (Cross(a, b, point) < 0.0f) inside = false;
            distance = std::min(distance, SegmentDistance(point, a, b));
        }
        if (inside) return 0.0f;
    }
    // The radius widens the outline: 0.5 m from a capsule's segment with radius 0.3 gives 0.2, and
    // nearer than the radius gives 0.
    return std::max(0.0f, distance - radius);
}

}  // namespace engine
