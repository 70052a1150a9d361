#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule around `center`: `height` metres from end to end (caps included) along the
/// node's local axis `direction` (0 = x, 1 = y, 2 = z), `radius` metres thick. The height
/// scales with the node along that axis, the radius with the larger of the other two; a
/// height below twice the radius leaves a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    /// Scene fields: those of Collider, and "radius", "height", "direction".
    static void DescribeFields(FieldTable<CapsuleCollider>& fields);

    NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const override;
};

}  // namespace engine
