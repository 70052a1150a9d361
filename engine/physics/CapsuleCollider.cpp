#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {

void CapsuleCollider::DescribeFields(FieldTable<CapsuleCollider>& fields) {
    fields.Inherit<Collider>()
        .Add("radius", &CapsuleCollider::SetRadius)
        .Add("height", &CapsuleCollider::SetHeight)
        .Add("direction", &CapsuleCollider::SetDirection)
        .Range(0, 2);  // the axis: x, y or z
}

NodeShape CapsuleCollider::ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const {
    assert(direction_ >= 0 && direction_ < 3 && "a capsule's direction is a local axis: 0 = x, 1 = y, 2 = z");
    const glm::vec3 size = glm::abs(scale);
    // The scale along the axis and the larger of the other two (the next axis first), each
    // axis spelled out: a walker's shape is made again at most steps, as it turns.
    float lengthwise = size.z;
    float across = std::max(size.x, size.y);
    glm::vec3 localAxis(0.0f, 0.0f, 1.0f);
    if (direction_ <= 0) {
        lengthwise = size.x, across = std::max(size.y, size.z), localAxis = {1.0f, 0.0f, 0.0f};
    } else if (direction_ == 1) {
        lengthwise = size.y, across = std::max(size.z, size.x), localAxis = {0.0f, 1.0f, 0.0f};
    }
    NodeShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    shape.radius = radius_ * across;
    const float halfSegment = std::max(0.0f, height_ * lengthwise * 0.5f - shape.radius);
    shape.along = rotation * localAxis * halfSegment;
    shape.offset = rotation * (scale * Center());
    return shape;
}

}  // namespace engine
