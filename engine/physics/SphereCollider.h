#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A ball of Radius() metres around Center(), scaled by the largest axis of the node's
/// lossy scale (it stays round under uneven scale).
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeFieldsChanged();
    }

    /// Scene fields: those of Collider, and "radius".
    static void DescribeFields(FieldTable<SphereCollider>& fields);

    NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
