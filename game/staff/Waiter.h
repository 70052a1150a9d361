#pragma once
#include "engine/core/Handle.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/scene/ComponentFields.h"
#include "game/player/Player.h"

class PizzaMaker;

/// The waiter's animation state: the player's states, of which waiters use Idle and Run.
using WAITERSTATE = PLAYERSTATE;

/// An automated waiter, hired by the waiters' office. On its own agent it walks an endless
/// two-leg cycle: to a random pizza machine, which loads its stack, then to the dining
/// table or delivery counter with the fewest pizzas waiting, which unloads it. It never
/// hands anything over itself: it chooses where to go, walks, and waits there. It carries a
/// stack like the player's with the same warning label when full, but of pizzas only
/// (0.05 m apart, 8 at capacity level 0), keeping their turn, silently. Its node is tagged
/// "waiter", by which zones recognise it.
class Waiter final : public CarriedStack {
public:
    Waiter();

    engine::Handle<engine::Animator> _animator;
    WAITERSTATE PlayerState = WAITERSTATE::Idle;
    /// The agent on the waiter's own node, taken at first activation.
    engine::Handle<engine::NavAgent> PathBot;
    /// Playback speed the animator receives at the next change of state (0.5 at level 0).
    float AnimationSpeed = 0.5f;
    /// Recomputes capacity (4 C + 8), agent speed (S + 3 m/s) and animation speed
    /// (0.1 S + 0.5) from the waiter dialog's levels (level 0 without one).
    void UpdateVars();
    /// On a change of state: stores it and gives the animator the state and AnimationSpeed.
    void SetPlayerState(WAITERSTATE state);
    /// A pizza machine of its service area (of the scene without one) chosen uniformly at
    /// random; nullptr when there is none.
    PizzaMaker* GetPizzaMakerPoint() const;
    /// Where to serve: the stop point of the dining table or delivery counter of its service
    /// area (of the scene without one) with the fewest pizzas waiting, the earliest listed on a tie (tables before counters);
    /// nullptr when there is none. Sleeper tables are never chosen.
    engine::Node* GetTablePoint() const;

    /// Scene fields: "MaxTransform", "_pizzaHolder", "_animator".
    static void DescribeFields(engine::FieldTable<Waiter>& fields);

protected:
    void OnFirstActive() override;
    void FixedStep() override;

private:
    engine::Task StartUp();
    engine::Task TakeAPizza();
    engine::Task ServePizza();
    /// Walks to `destination` and waits there 3 to 6 s and 1 s more while the machine,
    /// table or counter does the transfer.
    engine::Task WalkAndWait(engine::Handle<engine::Node> destination);
};
