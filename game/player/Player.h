#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Animator.h"
#include "engine/scene/ComponentFields.h"
#include "game/player/CarriedStack.h"

/// A character's animation state, passed unchanged to the animator's "state" parameter.
/// Walking sets only Idle and Run; the waiters use the same states.
enum class PLAYERSTATE : std::int32_t { Idle = 0, Run = 1, Hold = 2, HoldRun = 3 };

/// The player's character. A one-finger drag anywhere on the screen walks it, on its
/// path-following agent, toward a point `lookAheadDistance` metres ahead in the drag's direction, as
/// long as walkable floor lies below that point. It carries a stack of pizzas or boxes
/// (10 at capacity level 0, pizzas 0.05 m and boxes 0.1 m apart, turned straight as they
/// join, each with the PUT sound, a haptic impulse and one interstitial opportunity). A
/// refused offer to a full stack shows a warning label over its head. Its body is tagged
/// "Player", by which trigger zones recognise it.
class Player final : public CarriedStack {
public:
    Player();

    /// Metres ahead of the character where the walking target is placed (scene field
    /// "speed", though it is a distance, not a rate).
    float lookAheadDistance = 5.0f;
    /// Layers whose colliders are walkable floor (scene field: a list of layer numbers).
    engine::LayerMask _walkLayerMask = engine::LayerBit(0);
    engine::Handle<engine::Animator> _animator;
    /// The drag: pointer position minus preInputMove, screen pixels (z unused).
    glm::vec3 deltaMove{0.0f};
    /// Where the current touch began, screen pixels (z unused).
    glm::vec3 preInputMove{0.0f};
    PLAYERSTATE PlayerState = PLAYERSTATE::Idle;
    /// The agent on the character's own node, taken at first activation.
    engine::Handle<engine::NavAgent> PathFinder;
    /// Playback speed the animator receives at the next change of state (0.6 at level 0).
    float AnimationSpeed = 0.6f;

    /// Recomputes capacity, agent speed and animation speed from the player upgrade
    /// levels (those of the screens manager's player dialog; level 0 without one).
    void UpdateVars();
    /// On a change of state: stores it and gives the animator the state and AnimationSpeed.
    void SetPlayerState(PLAYERSTATE state);
    /// Sets _walkLayerMask from layer numbers (0..31; others are logged and skipped).
    void SetWalkLayers(std::vector<int> layers);

    /// Scene fields: "speed", "_walkLayerMask" (a list of layer numbers), "MaxTransform",
    /// "_pizzaHolder", "_animator".
    static void DescribeFields(engine::FieldTable<Player>& fields);

protected:
    void OnFirstActive() override;
    void Update() override;
    void AfterUpdate() override;
};
