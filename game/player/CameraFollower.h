#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

/// The camera rig: keeps its starting placement relative to the player, gliding after it
/// with speed-dependent smoothing and aiming at it; offers a one-time overview shot, during
/// which the rig holds its place but keeps aiming at the player.
class CameraFollower final : public engine::Component {
public:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<CameraFollower> Instance;

    /// Smoothing rate per second.
    float followSpeed = 5.0f;
    glm::vec3 Offset{0.0f};
    bool isFollow = false;
    engine::Handle<engine::Node> Player;
    engine::Handle<engine::Camera> camera;
    float CurrentCamSize = 60.0f;

    /// The overview shot: 3 s later the view widens to 90 degrees, holds `t` seconds, then
    /// returns and following resumes.
    engine::Task ChangeTarget(float t);
    void ChangePlayer();

    static void DescribeFields(engine::FieldTable<CameraFollower>& fields);

protected:
    void OnCreate() override { Instance = this; }
    void OnFirstActive() override;
    void AfterUpdate() override;
};
