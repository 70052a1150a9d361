/*
 * Computes the pose of a node from its animator's controller name, state and clock. PoseOf reads
 * these and picks the facing sign, MotionFor selects the motion, and PoseAt evaluates it from sine
 * waves and short ramps. Nothing is remembered between frames, so the same inputs give the same
 * pose.
 */
#include "engine/gfx/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Animator.h"

namespace engine {
namespace {

constexpr float Tau = 6.2831853f;

// Smoothstep from 0 to 1 with no slope at either end; halfway through the ramp it gives 0.25 * 2 =
// 0.5. rampSeconds is a divisor and must be above 0.
float EaseIn(float seconds, float rampSeconds) {
    const float x = std::clamp(seconds / rampSeconds, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

}  // namespace

Motion MotionFor(const std::string& controller, int state) {
    // For this set, a state other than 1 counts as awake.
    if (controller == "Sleeper") return state == 1 ? Motion::Asleep : Motion::Eating;
    switch (state) {
        case 1:
        case 3: return Motion::Run;
        case 2: return Motion::Seated;
        default: return Motion::Idle;
    }
}

Pose PoseAt(Motion motion, float seconds, float frontSign) {
    Pose pose;
    const float t = std::max(seconds, 0.0f);
    switch (motion) {
        case Motion::Idle: {
            // Breathing: a slow, small stretch that keeps standing characters alive.
            const float breath = std::sin(t * Tau * 0.5f);
            pose.scale = {1.0f - 0.012f * breath, 1.0f + 0.02f * breath, 1.0f - 0.012f * breath};
            break;
        }
        case Motion::Run: {
            // Two hops per stride, a forward lean and a waddle: reads as running from far.
            const float ramp = EaseIn(t, 0.15f);
            const float stride = t * Tau * 1.6f;
            // The absolute sine comes down to 0 twice per stride: 1.6 strides a second make 3.2
            // hops, each up to 0.09 high.
            pose.offset.y = 0.09f * std::abs(std::sin(stride)) * ramp;
            pose.rotation = AboutX(10.0f * frontSign * ramp) * AboutZ(5.0f * std::sin(stride) * ramp);
            // Twice the stride's frequency ties the squash to the hops: on the ground the cosine
            // is 1 and the height 0.96, at the top it is -1 and the height 1.04.
            const float squash = 0.04f * std::cos(2.0f * stride) * ramp;
            pose.scale = {1.0f + squash * 0.5f, 1.0f - squash, 1.0f + squash * 0.5f};
            break;
        }
        case Motion::Seated: {
            const float ramp = EaseIn(t, 0.3f);
            pose.offset.y = -0.32f * ramp;
            // A positive turn about X tips the top towards +Z, so the minus sign leans a seated
            // figure back, whichever way frontSign says it faces.
            pose.rotation = AboutX(-6.0f * frontSign * ramp);
            pose.scale.y = 1.0f + 0.015f * std::sin(t * Tau * 0.4f);
            break;
        }
        case Motion::Eating: {
            // Nods towards the table, about twice a second.
            const float nod = 0.5f - 0.5f * std::cos(t * Tau * 1.8f);
            pose.rotation = AboutX(8.0f * frontSign * nod * EaseIn(t, 0.2f));
            break;
        }
        case Motion::Asleep: {
            const float ramp = EaseIn(t, 0.8f);
            pose.rotation = AboutZ(24.0f * ramp) * AboutX(12.0f * frontSign * ramp);
            pose.offset.y = -0.08f * ramp;
            pose.scale.y = 1.0f + 0.03f * std::sin(t * Tau * 0.25f) * ramp;
            break;
        }
    }
    return pose;
}

Pose PoseOf(const Animator& animator) {
    const float frontSign = animator.controller == "Customer" ? -1.0f : 1.0f;
    return PoseAt(MotionFor(animator.controller, animator.GetInteger("state")), animator.PlaybackTime(), frontSign);
}

}  // namespace engine
