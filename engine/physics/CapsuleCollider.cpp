#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {

void CapsuleCollider::DescribeFields(FieldTable<CapsuleCollider>& fields) {
    fields.Inherit<Collider>()
        .Add("radius", &CapsuleCollider::radius)
        .Add("height", &CapsuleCollider::height)
        .Add("direction", &CapsuleCollider::direction)
        .Range(0, 2);  // the axis: x, y or z
}

NodeShape CapsuleCollider::ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const {
    assert(direction >= 0 && direction < 3 && "a capsule's direction is a local axis: 0 = x, 1 = y, 2 = z");
    const int axis = std::clamp(direction, 0, 2);
    const glm::vec3 size = glm::abs(scale);
    NodeShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    shape.radius = radius * std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
    const float halfSegment = std::max(0.0f, height * size[axis] * 0.5f - shape.radius);
    glm::vec3 localAxis(0.0f);
    localAxis[axis] = 1.0f;
    shape.along = rotation * localAxis * halfSegment;
    shape.offset = rotation * (scale * center);
    return shape;
}

}  // namespace engine
