#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Euler angles in degrees applied as the game's levels are authored: z first, then x,
/// then y (q = qy * qx * qz), with +Z forward, +Y up and +X right.
glm::quat EulerToRotation(const glm::vec3& degrees);
/// The inverse of EulerToRotation, each angle in [0, 360).
glm::vec3 RotationToEuler(const glm::quat& rotation);

}  // namespace engine
