#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

/// A box, turned with its node: `size` edge lengths along the node's local x, y and z
/// (metres, scaled by the node's lossy scale) around `center`.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    glm::vec3 size{1.0f};

    /// Scene fields: those of Collider, and "size".
    static void DescribeFields(FieldTable<BoxCollider>& fields);

    NodeShape ShapeAround(const glm::quat& rotation, const glm::vec3& scale) const override;
};

}  // namespace engine
