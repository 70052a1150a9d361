#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::DescribeFields(FieldTable<SphereCollider>& fields) {
    fields.Inherit<Collider>().Add("radius", &SphereCollider::radius);
}

WorldShape SphereCollider::Shape() const {
    const Node& node = *GetNode();
    const glm::vec3 scale = node.LossyScale();
    const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return WorldShape::Sphere(node.TransformPoint(center), radius * largest);
}

}  // namespace engine
