#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule around Center(): Height() metres from end to end (caps included) along the
/// node's local axis Direction() (0 = x, 1 = y, 2 = z), Radius() metres thick. The height
/// scales with the node along that axis, the radius with the larger of the other two; a
/// height below twice the radius leaves a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    float Radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeFieldsChanged();
    }
    float Height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        ShapeFieldsChanged();
    }
    int Direction() const { return direction_; }
    void SetDirection(int direction) {
        direction_ = direction;
        ShapeFieldsChanged();
    }

    /// Scene fields: those of Collider, and "radius", "height", "direction".
    static void DescribeFields(FieldTable<CapsuleCollider>& fields);

    NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
