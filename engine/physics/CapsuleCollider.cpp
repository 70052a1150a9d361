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

WorldShape CapsuleCollider::Shape() const {
    assert(direction >= 0 && direction < 3 && "a capsule's direction is a local axis: 0 = x, 1 = y, 2 = z");
    const int axis = std::clamp(direction, 0, 2);
    const Node& node = *GetNode();
    const glm::vec3 scale = glm::abs(node.LossyScale());
    const float worldRadius = radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float halfSegment = std::max(0.0f, height * scale[axis] * 0.5f - worldRadius);
    glm::vec3 localAxis(0.0f);
    localAxis[axis] = 1.0f;
    const glm::vec3 along = node.Rotation() * localAxis * halfSegment;
    const glm::vec3 middle = node.TransformPoint(center);
    return WorldShape::Capsule(middle - along, middle + along, worldRadius);
}

}  // namespace engine
