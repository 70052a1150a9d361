#pragma once
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Animator;

/// The motions an animation controller's integer parameter "state" selects, by the
/// controller's motion set:
///  "Character" (front along the node's +Z) and "Customer" (the same, front along -Z):
///  0 idle, 1 run, 2 seated, 3 run (the player never sets 2, customers never set 3);
///  "Sleeper": 0 awake and eating, 1 asleep.
/// Any other set plays as "Character".
enum class Motion { Idle, Run, Seated, Eating, Asleep };

/// The motion of `controller` for `state`.
Motion MotionFor(const std::string& controller, int state);

/// What procedural motion adds to an animated node, in the node's own space, after its
/// own placement: it moves, turns and squashes the node and everything under it.
struct Pose {
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

/// The pose of `motion` at `seconds` of playback (the animator's clock, which restarts at
/// 0 on every change of state and runs at the playback speed). Every motion starts from
/// the neutral pose and eases into its own, so a change of state never jumps.
/// `frontSign` is +1 for models that face +Z, -1 for models that face -Z.
Pose PoseAt(Motion motion, float seconds, float frontSign = 1.0f);

/// The pose an animator's node takes now.
Pose PoseOf(const Animator& animator);

}  // namespace engine
