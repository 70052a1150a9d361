#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

/// The character's animation state, passed unchanged to the animator's "state" parameter.
/// Walking sets only Idle and Run.
enum class PLAYERSTATE : std::int32_t { Idle = 0, Run = 1, Hold = 2, HoldRun = 3 };

/// The player's character. A one-finger drag anywhere on the screen walks it, on its
/// path-following agent, toward a point `speed` metres ahead in the drag's direction, as
/// long as walkable floor lies below that point. It carries a stack of pizzas or boxes:
/// the children of `_pizzaHolder`, bottom first; the last child is the top, the next to
/// leave. A refused offer to a full stack shows a warning label over its head. Its body is
/// tagged "Player", by which trigger zones recognise it.
class Player final : public engine::Component {
public:
    /// Metres ahead of the character where the walking target is placed.
    float speed = 5.0f;
    /// Layers whose colliders are walkable floor (scene field: a list of layer numbers).
    engine::LayerMask _walkLayerMask = engine::LayerBit(0);
    /// Anchor above the head where the warning label is drawn.
    engine::Handle<engine::Node> MaxTransform;
    /// The warning label is showing.
    bool MaxWarning = false;
    /// Capacity of the stack, in items; follows the capacity level (10 at level 0).
    int MaxPizzaLimit = 10;
    /// The stack node; its children are the carried items, bottom first.
    engine::Handle<engine::Node> _pizzaHolder;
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
    /// This character's warning label, made under the screens manager's MaxTextParent at
    /// first activation and destroyed with the character.
    engine::Handle<engine::Node> MaxText;
    /// The main camera, taken at first activation, through which the label is placed.
    engine::Handle<engine::Camera> camera;

    /// Number of items on the stack.
    int HolderPizza() const;
    /// The stack holds at least MaxPizzaLimit items.
    bool HasMaxPizza() const;
    /// The stack is not empty and its top item is tagged "pizza". Refreshes the warning as
    /// GetLastPizza does.
    bool IsHoldPizza();
    /// The stack is not empty and its top item is not tagged "pizza". Refreshes the warning
    /// as GetLastPizza does.
    bool IsHoldBox();
    /// The top item, or nullptr for an empty stack. On a non-empty stack the warning is
    /// first set to whether the stack is full. The item stays on the stack until a taker
    /// re-parents it; the pointer is valid for the current frame.
    engine::Node* GetLastPizza();
    /// Offers one item (`isBox` for a pizza box). Below capacity the item joins the top of
    /// the stack, keeping its world position, and jumps to its place in 0.3 s, with the PUT
    /// sound, a haptic impulse and one interstitial opportunity. On a full stack it is
    /// refused, left where it was, and the warning shows. A null item is ignored.
    void GetPizza(engine::Node* pizza, bool isBox);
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
    void OnDestroyed() override;

private:
    void SetMaxWarning(bool warning);
};
