#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the colliders under the names scene files use: "BoxCollider",
/// "SphereCollider", "CapsuleCollider".
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
