/*
 * Turns the owning node's pose, the field of view and the world's current screen size into view
 * and projection matrices, and maps points between world and screen. Nothing derived is cached, so
 * a moved node or resized window shows in the next call. The two setters clamp what they store,
 * and the later divisions and tangents rely on those limits.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/World.h"

namespace engine {

void Camera::DescribeFields(FieldTable<Camera>& fields) {
    // Fields are set in this order, and near must precede far. With near 0.1 and far 0.2 in a
    // file, setting far first would meet the default near of 0.3 and be pushed up to 0.3003.
    fields.Add("fieldOfView", &Camera::SetFieldOfView)
        .Add("nearPlane", &Camera::SetNearPlane)
        .Add("farPlane", &Camera::SetFarPlane)
        .Add("background", &Camera::background);
}

Camera* Camera::Main(const World& world) {
    Camera* first = nullptr;
    for (Camera* camera : world.FindObjectsOfType<Camera>()) {
        if (!camera->Enabled()) continue;
        // A tagged camera wins at once, even after untagged ones; otherwise the first enabled one
        // found is kept as the fallback.
        if (camera->GetNode()->CompareTag(MainCameraTag)) return camera;
        if (!first) first = camera;
    }
    return first;
}

// At 0 degrees the half-angle tangent used as a divisor would be zero, and at 180 it would grow
// without bound.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    nearPlane_ = std::max(nearPlane, 1e-4f);
    // Compares with the near plane already clamped above, so near 10 with far 5 stores 10 and
    // about 10.01.
    farPlane_ = std::max(farPlane, nearPlane_ * 1.001f);
}

float Camera::Aspect() const {
    const glm::vec2& screen = GetWorld().ScreenSize();
    return screen.x > 0.0f && screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Node& node = *GetNode();
    return glm::lookAtLH(node.Position(), node.Position() + node.Forward(), node.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), Aspect(), nearPlane_, farPlane_);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Node& node = *GetNode();
    // Undoes only position and rotation, so the node's scale does not affect the result.
    const glm::vec3 local = glm::inverse(node.Rotation()) * (world - node.Position());
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const glm::vec2& screen = GetWorld().ScreenSize();
    // On the view plane itself the point has no screen position; report the centre.
    if (local.z == 0.0f) return {screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    // At 90 degrees tanHalf is 1; on a 100 by 100 screen the local point (1, 0, 2) gives x = 0.5,
    // y = 0 and lands on pixel (75, 50) with depth 2.
    const float x = local.x / (local.z * tanHalf * Aspect());
    const float y = local.y / (local.z * tanHalf);
    return {(x * 0.5f + 0.5f) * screen.x, (y * 0.5f + 0.5f) * screen.y, local.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
    const Node& node = *GetNode();
    const glm::vec2& screen = GetWorld().ScreenSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float x = screen.x > 0.0f ? pixel.x / screen.x * 2.0f - 1.0f : 0.0f;
    const float y = screen.y > 0.0f ? pixel.y / screen.y * 2.0f - 1.0f : 0.0f;
    const glm::vec3 onNearPlane(x * tanHalf * Aspect() * nearPlane_, y * tanHalf * nearPlane_, nearPlane_);
    const glm::quat rotation = node.Rotation();
    // In camera space the eye is the origin, so the near-plane point serves both as the start
    // offset and, normalized, as the direction.
    return {node.Position() + rotation * onNearPlane, glm::normalize(rotation * onNearPlane)};
}

}  // namespace engine
