#include "engine/scene/NodeTweens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Rotation.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenManagerStep.h"

namespace engine {
namespace {

// Written as a * (1 - t) + b * t so that t == 1 gives b exactly, not a + (b - a).
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a * (1.0f - t) + b * t; }

// Height of the jump arcs at progress t: `jumps` parabolas that touch down at each 1/jumps.
float JumpArc(float t, float jumps) {
    const float along = t * jumps;
    // Most of the way along the first arc; the sum gives what along - floor(along) gives
    // there, down to the sign of a zero, without working out the floor.
    const float phase = along >= 0.0f && along < 1.0f ? along + 0.0f : along - std::floor(along);
    return 4.0f * phase * (1.0f - phase);
}

glm::quat FromEuler(const glm::vec3& degrees) { return EulerToRotation(degrees); }

// The node tweens' motions, as the slots' motion codes.
enum Motion : std::uint8_t { MoveTo, LocalMoveTo, JumpTo, LocalJumpTo, ScaleTo, LocalRotateTo, Punch };

}  // namespace

detail::TweenSlot& NodeTweens::AddMotion(Node& node, float duration, std::uint8_t motion) {
    detail::TweenSlot& slot = Add(&node, duration, detail::TweenShows::Motion);
    slot.motion = motion;
    return slot;
}

TweenRef NodeTweens::Move(Node& node, const glm::vec3& worldTarget, float duration) {
    detail::TweenSlot& slot = AddMotion(node, duration, MoveTo);
    slot.toPoint = worldTarget;
    return RefTo(slot);
}

TweenRef NodeTweens::LocalMove(Node& node, const glm::vec3& localTarget, float duration) {
    detail::TweenSlot& slot = AddMotion(node, duration, LocalMoveTo);
    slot.toPoint = localTarget;
    return RefTo(slot);
}

TweenRef NodeTweens::Jump(Node& node, const glm::vec3& worldTarget, float power, int jumps, float duration) {
    detail::TweenSlot& slot = AddMotion(node, duration, JumpTo);
    slot.toPoint = worldTarget;
    slot.power = power;
    slot.count = static_cast<float>(std::max(1, jumps));
    return RefTo(slot);
}

TweenRef NodeTweens::LocalJump(Node& node, const glm::vec3& localTarget, float power, int jumps, float duration) {
    detail::TweenSlot& slot = AddMotion(node, duration, LocalJumpTo);
    slot.toPoint = localTarget;
    slot.power = power;
    slot.count = static_cast<float>(std::max(1, jumps));
    return RefTo(slot);
}

TweenRef NodeTweens::Scale(Node& node, const glm::vec3& localScale, float duration) {
    detail::TweenSlot& slot = AddMotion(node, duration, ScaleTo);
    slot.toPoint = localScale;
    return RefTo(slot);
}

TweenRef NodeTweens::Scale(Node& node, float uniformScale, float duration) {
    return Scale(node, glm::vec3(uniformScale), duration);
}

TweenRef NodeTweens::LocalRotate(Node& node, const glm::vec3& eulerDegrees, float duration) {
    detail::TweenSlot& slot = AddMotion(node, duration, LocalRotateTo);
    slot.toTurn = FromEuler(eulerDegrees);
    return RefTo(slot);
}

TweenRef NodeTweens::PunchRotation(Node& node, const glm::vec3& punchDegrees, float duration, int vibrato,
                                   float elasticity) {
    detail::TweenSlot& slot = AddMotion(node, duration, Punch);
    slot.toPoint = punchDegrees;
    slot.count = static_cast<float>(std::max(1, vibrato));
    slot.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return RefTo(slot);
}

namespace {

// The point a move, jump or scale is at, at eased progress t.
inline glm::vec3 PointAt(const detail::TweenSlot& tween, float t) {
    return t == 1.0f ? tween.toPoint : Mix(tween.fromPoint, tween.toPoint, t);
}

inline glm::vec3 JumpPointAt(const detail::TweenSlot& tween, float t) {
    glm::vec3 position = PointAt(tween, t);
    position.y += tween.power * JumpArc(t, tween.count);
    return position;
}

// Whether this is the motion's first showing, when it reads its start value.
inline bool Starts(detail::TweenSlot& tween) { return !std::exchange(tween.started, true); }

// Out of line: rotations are rare, and their slerp and sine would crowd the moves' path.
[[gnu::noinline]] void ShowRotation(detail::TweenSlot& tween, Node& node, float t) {
    if (Starts(tween)) tween.fromTurn = node.LocalRotation();
    if (tween.motion == LocalRotateTo) {
        // glm::slerp takes the short way round; the exact target is set at the end.
        node.SetLocalRotation(t == 1.0f ? tween.toTurn : glm::slerp(tween.fromTurn, tween.toTurn, t));
        return;
    }
    if (t >= 1.0f || t <= 0.0f) {
        node.SetLocalRotation(tween.fromTurn);
        return;
    }
    float swing = std::sin(t * tween.count * 3.14159265f);
    if (swing < 0.0f) swing *= tween.elasticity;
    node.SetLocalRotation(tween.fromTurn * FromEuler(tween.toPoint * (swing * (1.0f - t))));
}

// Shows a node tween at eased progress t (its node alive). In line in the step: the moves,
// jumps and scales are most of the tweens that run, each frame.
[[gnu::always_inline]] inline void ShowNodeMotion(detail::TweenSlot& tween, float t) {
    Node& node = static_cast<Node&>(*tween.target->object);
    switch (tween.motion) {
        case MoveTo:
            if (Starts(tween)) tween.fromPoint = node.Position();
            node.SetPosition(PointAt(tween, t));
            return;
        case LocalMoveTo:
            if (Starts(tween)) tween.fromPoint = node.LocalPosition();
            node.SetLocalPosition(PointAt(tween, t));
            return;
        case JumpTo:
            if (Starts(tween)) tween.fromPoint = node.Position();
            node.SetPosition(JumpPointAt(tween, t));
            return;
        case LocalJumpTo:
            if (Starts(tween)) tween.fromPoint = node.LocalPosition();
            node.SetLocalPosition(JumpPointAt(tween, t));
            return;
        case ScaleTo:
            if (Starts(tween)) tween.fromPoint = node.LocalScale();
            node.SetLocalScale(PointAt(tween, t));
            return;
        case LocalRotateTo:
        case Punch: ShowRotation(tween, node, t); return;
        // Only the codes above are ever given: no test of the code's range.
        default: __builtin_unreachable();
    }
}

}  // namespace

void NodeTweens::ApplyMotion(detail::TweenSlot& slot, float t) { ShowNodeMotion(slot, t); }

void NodeTweens::Step() {
    StepWith([](detail::TweenSlot& slot, float t) { ShowNodeMotion(slot, t); });
}

}  // namespace engine
