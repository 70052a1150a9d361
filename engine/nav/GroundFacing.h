#pragma once
#include <cstdint>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The x and z of a rotation's forward (`rotation * (0, 0, 1)`), to the bit as glm works
/// them out. A NavAgent's node turns about +Y alone, each step leaving a quaternion whose x
/// and z are exactly +0; for those every other product of glm's formula is one of zeros,
/// which changes no bit, so four operations give the same result as the full rotation.
inline void GroundForward(const glm::quat& rotation, float& x, float& z) {
    std::uint32_t bitsX;
    std::uint32_t bitsZ;
    std::memcpy(&bitsX, &rotation.x, sizeof bitsX);
    std::memcpy(&bitsZ, &rotation.z, sizeof bitsZ);
    if ((bitsX | bitsZ) == 0) {
        x = 0.0f + (rotation.y * rotation.w) * 2.0f;
        z = 1.0f - (rotation.y * rotation.y) * 2.0f;
        return;
    }
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    x = forward.x;
    z = forward.z;
}

}  // namespace engine
