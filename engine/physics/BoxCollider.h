#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

/// A box, turned with its node: Size() edge lengths along the node's local x, y and z
/// (metres, scaled by the node's lossy scale) around Center().
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    const glm::vec3& Size() const { return size_; }
    void SetSize(const glm::vec3& size) {
        size_ = size;
        ShapeFieldsChanged();
    }

    /// Scene fields: those of Collider, and "size".
    static void DescribeFields(FieldTable<BoxCollider>& fields);

    NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
