/*
 * Measures drawn boxes in world space by turning each enabled shape's local box into an
 * axis-aligned one and merging the results.
 */
#include "engine/physics/RenderBounds.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/RenderedShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

Bounds TransformBounds(const Node& node, const Bounds& local) {
    const glm::vec3 center = node.TransformPoint(local.Center());
    // A mirrored (negative) scale would otherwise give negative half sizes.
    const glm::vec3 half = glm::abs(local.Extents() * node.LossyScale());
    const glm::mat3 axes = glm::mat3_cast(node.Rotation());
    // Each rotated axis adds its absolute reach: half sizes 1 and 1 turned 45 degrees about z
    // reach about 1.41 in x and y.
    const glm::vec3 extent = glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
    return {center - extent, center + extent};
}

std::optional<Bounds> RenderBounds(const Node& node) {
    std::optional<Bounds> total;
    for (const RenderedShape* shape : node.GetComponentsInChildren<RenderedShape>()) {
        const auto* component = dynamic_cast<const Component*>(shape);
        if (!component->Enabled()) continue;
        const Bounds world = TransformBounds(*component->GetNode(), shape->LocalRenderBounds());
        if (total) total->Encapsulate(world);
        else total = world;
    }
    return total;
}

}  // namespace engine
