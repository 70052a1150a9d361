/*
 * Builds the box relative to its node, without the position, so that a node that only moves can
 * keep it.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

void BoxCollider::DescribeFields(FieldTable<BoxCollider>& fields) {
    fields.Inherit<Collider>().Add("size", &BoxCollider::SetSize);
}

NodeShape BoxCollider::ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const {
    NodeShape shape;
    shape.kind = WorldShape::Kind::Box;
    shape.offset = rotation * (scale * Center());
    shape.axes = glm::mat3_cast(rotation);
    // A mirroring scale must not make the extents negative: size 2 at scale -3 gives 3.
    shape.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return shape;
}

}  // namespace engine
