#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/TimeKind.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

// Frame deltas such as 1/60 s do not sum to round numbers in binary; a tween that should
// end in its 18th frame must not slip to the 19th over a rounding error.
constexpr double TimeSlack = 1e-6;

/// How a tween shows its progress: not at all (a delayed call), through a function (a
/// property, a text), or as a motion of its target that the manager's owner applies in
/// line (the scene's node tweens: a code of theirs in `motion`, values in from/to).
enum class TweenShows : std::uint8_t { Nothing, Function, Motion };

/// A tween's plain values, set anew in one copy when its slot takes a new tween. Its
/// `shows` receives the eased progress, with exactly 0 or 1 at the end of each leg so
/// that a tween lands precisely on its end value.
struct TweenValues {
    // What the step reads every frame, first.
    LifeToken* target = nullptr;  // none for a tween without a target; kept by `keepTarget`
    // Doubles: 1/60 s summed in floats drifts enough to miss the frame a duration ends in.
    double elapsed = 0.0;
    double delayElapsed = 0.0;
    double duration = 0.0;  // a float's value, kept as the double the sums compare with
    float delay = 0.0f;
    int loops = 1;  // -1: for ever
    int completedLoops = 0;
    Ease ease = Ease::OutQuad;  // Default is kept as the curve it stands for: one test a frame
    LoopType loopType = LoopType::Restart;
    TimeKind clock = TimeKind::Game;
    TweenShows shows = TweenShows::Nothing;
    std::uint8_t motion = 0;
    bool finished = false;
    bool forward = true;
    bool started = false;  // the motion has read its start value
    // Still within its delay: delayElapsed + TimeSlack < delay, kept whenever either
    // changes, so that a running tween tests one flag for it.
    bool waiting = false;

    // A motion's values: positions and scales in the points, rotations in the turns.
    glm::vec3 fromPoint{0.0f};
    glm::vec3 toPoint{0.0f};
    glm::quat fromTurn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toTurn{1.0f, 0.0f, 0.0f, 0.0f};
    float power = 0.0f;
    float elasticity = 0.0f;
    float count = 1.0f;  // jumps, swings: whole numbers, kept as the floats they multiply
};

/// One tween in its manager's slots: no allocation of its own, and the motions of nodes,
/// most of the tweens that run, without a function object.
struct TweenSlot : TweenValues {
    std::function<void(float)> function;
    std::function<void()> onComplete;
    std::shared_ptr<LifeToken> keepTarget;

    // The slot's own place and its use: a TweenRef names both, so that one made for an
    // ended tween never reaches the next tween in the slot.
    std::uint32_t index = 0;
    std::uint32_t use = 0;
    // The target's other tweens, in creation order (TweenTargets::NoSlot at the ends).
    std::uint32_t previousOfTarget = 0;
    std::uint32_t nextOfTarget = 0;
};

}  // namespace engine::detail
