/*
 * Describes a ball as a capsule marked as a point, placed relative to its node and without the
 * node's position.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::DescribeFields(FieldTable<SphereCollider>& fields) {
    fields.Inherit<Collider>().Add("radius", &SphereCollider::SetRadius);
}

NodeShape SphereCollider::ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const {
    NodeShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    shape.point = true;
    shape.offset = rotation * (scale * Center());
    // Radius 0.5 under scale (1, -3, 2) gives 1.5.
    shape.radius = radius_ * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return shape;
}

}  // namespace engine
