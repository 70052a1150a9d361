#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

void BoxCollider::DescribeFields(FieldTable<BoxCollider>& fields) {
    fields.Inherit<Collider>().Add("size", &BoxCollider::size);
}

WorldShape BoxCollider::Shape() const {
    const Node& node = *GetNode();
    return WorldShape::Box(node.TransformPoint(center), glm::mat3_cast(node.Rotation()),
                           glm::abs(size * node.LossyScale()) * 0.5f);
}

}  // namespace engine
