#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A ball of `radius` metres around `center`, scaled by the largest axis of the node's
/// lossy scale (it stays round under uneven scale).
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    float radius = 0.5f;

    /// Scene fields: those of Collider, and "radius".
    static void DescribeFields(FieldTable<SphereCollider>& fields);

    NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const override;
};

}  // namespace engine
