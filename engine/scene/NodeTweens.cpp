#include "engine/scene/NodeTweens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Rotation.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Written as a * (1 - t) + b * t so that t == 1 gives b exactly, not a + (b - a).
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a * (1.0f - t) + b * t; }

// Height of the jump arcs at progress t: `jumps` parabolas that touch down at each 1/jumps.
float JumpArc(float t, int jumps) {
    const float along = t * static_cast<float>(jumps);
    const float phase = along - std::floor(along);
    return 4.0f * phase * (1.0f - phase);
}

glm::quat FromEuler(const glm::vec3& degrees) { return EulerToRotation(degrees); }

}  // namespace

TweenRef NodeTweens::Move(Node& node, const glm::vec3& worldTarget, float duration) {
    return Add(&node, duration, [&node, worldTarget, from = glm::vec3(), started = false](float t) mutable {
        if (!std::exchange(started, true)) from = node.Position();
        node.SetPosition(t == 1.0f ? worldTarget : Mix(from, worldTarget, t));
    });
}

TweenRef NodeTweens::LocalMove(Node& node, const glm::vec3& localTarget, float duration) {
    return Add(&node, duration, [&node, localTarget, from = glm::vec3(), started = false](float t) mutable {
        if (!std::exchange(started, true)) from = node.LocalPosition();
        node.SetLocalPosition(t == 1.0f ? localTarget : Mix(from, localTarget, t));
    });
}

TweenRef NodeTweens::Jump(Node& node, const glm::vec3& worldTarget, float power, int jumps, float duration) {
    jumps = std::max(1, jumps);
    return Add(&node, duration,
               [&node, worldTarget, power, jumps, from = glm::vec3(), started = false](float t) mutable {
                   if (!std::exchange(started, true)) from = node.Position();
                   glm::vec3 position = t == 1.0f ? worldTarget : Mix(from, worldTarget, t);
                   position.y += power * JumpArc(t, jumps);
                   node.SetPosition(position);
               });
}

TweenRef NodeTweens::LocalJump(Node& node, const glm::vec3& localTarget, float power, int jumps, float duration) {
    jumps = std::max(1, jumps);
    return Add(&node, duration,
               [&node, localTarget, power, jumps, from = glm::vec3(), started = false](float t) mutable {
                   if (!std::exchange(started, true)) from = node.LocalPosition();
                   glm::vec3 position = t == 1.0f ? localTarget : Mix(from, localTarget, t);
                   position.y += power * JumpArc(t, jumps);
                   node.SetLocalPosition(position);
               });
}

TweenRef NodeTweens::Scale(Node& node, const glm::vec3& localScale, float duration) {
    return Add(&node, duration, [&node, localScale, from = glm::vec3(), started = false](float t) mutable {
        if (!std::exchange(started, true)) from = node.LocalScale();
        node.SetLocalScale(t == 1.0f ? localScale : Mix(from, localScale, t));
    });
}

TweenRef NodeTweens::Scale(Node& node, float uniformScale, float duration) {
    return Scale(node, glm::vec3(uniformScale), duration);
}

TweenRef NodeTweens::LocalRotate(Node& node, const glm::vec3& eulerDegrees, float duration) {
    const glm::quat to = FromEuler(eulerDegrees);
    return Add(&node, duration, [&node, to, from = glm::quat(), started = false](float t) mutable {
        if (!std::exchange(started, true)) from = node.LocalRotation();
        // glm::slerp takes the short way round; the exact target is set at the end.
        node.SetLocalRotation(t == 1.0f ? to : glm::slerp(from, to, t));
    });
}

TweenRef NodeTweens::PunchRotation(Node& node, const glm::vec3& punchDegrees, float duration, int vibrato,
                                   float elasticity) {
    const float swings = static_cast<float>(std::max(1, vibrato));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return Add(&node, duration,
               [&node, punchDegrees, swings, elasticity, from = glm::quat(), started = false](float t) mutable {
                   if (!std::exchange(started, true)) from = node.LocalRotation();
                   if (t >= 1.0f || t <= 0.0f) {
                       node.SetLocalRotation(from);
                       return;
                   }
                   float swing = std::sin(t * swings * 3.14159265f);
                   if (swing < 0.0f) swing *= elasticity;
                   node.SetLocalRotation(from * FromEuler(punchDegrees * (swing * (1.0f - t))));
               });
}

}  // namespace engine
