#include "game/player/CameraFollower.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

constexpr float OverviewDelaySeconds = 3.0f;
constexpr float OverviewFieldOfView = 90.0f;
constexpr float ZoomSeconds = 0.9f;
constexpr float ChangePlayerHoldSeconds = 5.0f;

}  // namespace

void CameraFollower::OnFirstActive() {
    if (const engine::Node* followed = Player.Get()) {
        Offset = followed->Position() - GetNode()->Position();
    } else {
        engine::Log::Error("CameraFollower '" + GetNode()->Name() + "' has no Player to follow");
    }
    isFollow = true;
    camera = engine::Camera::Main(GetWorld());
    if (const engine::Camera* view = camera.Get()) {
        CurrentCamSize = view->FieldOfView();
    } else {
        engine::Log::Error("CameraFollower '" + GetNode()->Name() + "' found no main camera for its overview shot");
    }
}

void CameraFollower::AfterUpdate() {
    const engine::Node* followed = Player.Get();
    if (!followed) return;
    engine::Node& rig = *GetNode();
    const glm::vec3 target = followed->Position();
    if (isFollow) {
        const glm::vec3 followPoint = target - Offset;
        const float blend = std::clamp(GetWorld().GetTime().deltaTime * followSpeed, 0.0f, 1.0f);
        const glm::vec3 position = rig.Position();
        rig.SetPosition(position + (followPoint - position) * blend);
    }
    // While the overview holds the rig in place it still turns after the chef: the chef may
    // walk under or past the held camera (in level 2 it crosses the room in those seconds),
    // and the player must never lose sight of it. Straight below the rig there is no
    // heading to turn to, so the last one stays.
    const glm::vec3 toTarget = target - rig.Position();
    const float across = toTarget.x * toTarget.x + toTarget.z * toTarget.z;
    if (across > 1e-6f * (toTarget.y * toTarget.y)) rig.LookAt(target);
}

engine::Task CameraFollower::ChangeTarget(float t) {
    co_await engine::WaitSeconds{OverviewDelaySeconds};
    engine::TweenManager& tweens = GetWorld().Tweens();
    if (engine::Camera* view = camera.Get()) {
        // The tween ends with its target, the camera, so it may hold the camera itself.
        tweens.Float(*view, [view] { return view->FieldOfView(); }, [view](float fov) { view->SetFieldOfView(fov); },
                     OverviewFieldOfView, ZoomSeconds);
    }
    isFollow = false;
    co_await engine::WaitSeconds{t};
    engine::Camera* view = camera.Get();
    if (!view) {
        isFollow = true;
        co_return;
    }
    // The camera may outlive the rig; the completion must not touch a rig that is gone.
    const engine::Handle<CameraFollower> self = this;
    tweens.Float(*view, [view] { return view->FieldOfView(); }, [view](float fov) { view->SetFieldOfView(fov); },
                 CurrentCamSize, ZoomSeconds)
        .OnComplete([self] {
            if (CameraFollower* rig = self.Get()) rig->isFollow = true;
        });
}

void CameraFollower::ChangePlayer() { StartTask(ChangeTarget(ChangePlayerHoldSeconds)); }

void CameraFollower::DescribeFields(engine::FieldTable<CameraFollower>& fields) {
    fields.Add("followSpeed", &CameraFollower::followSpeed)
        .Range(0.01, 100)
        .Add("Player", &CameraFollower::Player)
        .Method("ChangePlayer", &CameraFollower::ChangePlayer);
}
