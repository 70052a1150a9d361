#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// A perspective camera looking along its node's forward (+Z) axis, up along the node's
/// +Y; the node's scale is ignored. The viewport is the whole screen (World::ScreenSize,
/// pixels, origin bottom-left), which also gives the aspect ratio.
class Camera final : public Component {
public:
    static void DescribeFields(FieldTable<Camera>& fields);

    /// The tag that marks the main camera.
    static constexpr const char* MainCameraTag = "MainCamera";
    /// The main camera: the first enabled camera on an active node tagged MainCamera, else
    /// the first enabled camera on an active node; nullptr when there is none. Valid for
    /// the current frame.
    static Camera* Main(const World& world);

    /// Vertical field of view in degrees, (0, 180).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    /// Distances of the near and far clipping planes, metres; 0 < near < far.
    float NearPlane() const { return nearPlane_; }
    float FarPlane() const { return farPlane_; }
    void SetClipPlanes(float nearPlane, float farPlane);
    /// Width over height of the viewport; 1 while the screen size is not known.
    float Aspect() const;
    /// The colour the renderer clears to, RGBA 0..1.
    glm::vec4 background{0.45f, 0.7f, 0.9f, 1.0f};

    /// World to camera space (left-handed: +Z ahead).
    glm::mat4 ViewMatrix() const;
    /// Camera space to clip space, depth -1..1 between the planes.
    glm::mat4 ProjectionMatrix() const;

    /// Where a world point appears: x and y in screen pixels (origin bottom-left), z its
    /// distance in front of the camera in metres along the view axis (negative behind it,
    /// where x and y mirror).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The ray from the near plane through a screen pixel (origin bottom-left).
    Ray ScreenPointToRay(const glm::vec2& pixel) const;

private:
    void SetNearPlane(float distance) { SetClipPlanes(distance, farPlane_); }
    void SetFarPlane(float distance) { SetClipPlanes(nearPlane_, distance); }

    float fieldOfView_ = 60.0f;
    float nearPlane_ = 0.3f;
    float farPlane_ = 1000.0f;
};

}  // namespace engine
