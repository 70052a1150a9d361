#pragma once
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class PizzaMaker;

/// The waiter's animation state, passed unchanged to the animator's "state" parameter.
/// Waiters use only Idle and Run.
enum class WAITERSTATE : std::int32_t { Idle = 0, Run = 1, Hold = 2, HoldRun = 3 };

/// An automated waiter, hired by the waiters' office. On its own agent it walks an endless
/// two-leg cycle: to a random pizza machine, which loads its stack, then to the dining
/// table or delivery counter with the fewest pizzas waiting, which unloads it. It never
/// hands anything over itself: it chooses where to go, walks, and waits there. It carries a
/// stack of pizzas like the player's (children of `_pizzaHolder`, the last on top) with the
/// same warning label when full. Its node is tagged "waiter", by which zones recognise it.
class Waiter final : public engine::Component {
public:
    /// Anchor above the head where the warning label is placed.
    engine::Handle<engine::Node> MaxTransform;
    /// The stack is full and the label shows.
    bool MaxWarning = false;
    /// Capacity of the stack; follows the waiters' capacity level (8 at level 0).
    int MaxPizzaLimit = 8;
    /// The stack node; its children are the carried pizzas, bottom first.
    engine::Handle<engine::Node> _pizzaHolder;
    engine::Handle<engine::Animator> _animator;
    WAITERSTATE PlayerState = WAITERSTATE::Idle;
    /// The agent on the waiter's own node, taken at first activation.
    engine::Handle<engine::NavAgent> PathBot;
    /// Playback speed the animator receives at the next change of state (0.5 at level 0).
    float AnimationSpeed = 0.5f;
    /// This waiter's warning label under the screens manager's MaxTextParent, made when the
    /// waiter starts work and destroyed with the waiter.
    engine::Handle<engine::Node> MaxText;
    /// The main camera, taken at first activation, through which the label is placed.
    engine::Handle<engine::Camera> camera;

    /// Below capacity, `pizza` joins the top of the stack, keeping its world position, and
    /// jumps to (0, 0.05 n, 0) in 0.3 s (n: the count with it); its rotation is kept. On a
    /// full stack it is refused, left where it was, and the warning shows. Null is ignored.
    void GetPizza(engine::Node* pizza);
    /// The stack holds at least MaxPizzaLimit pizzas.
    bool HasMaxPizza() const;
    /// The top pizza, or nullptr for an empty stack. On a non-empty stack the warning is
    /// first set to whether the stack is full. The pizza stays on the stack until a taker
    /// re-parents it; the pointer is valid for the current frame.
    engine::Node* GetLastPizza();
    /// Recomputes capacity (4 C + 8), agent speed (S + 3 m/s) and animation speed
    /// (0.1 S + 0.5) from the waiter dialog's levels (level 0 without one).
    void UpdateVars();
    /// On a change of state: stores it and gives the animator the state and AnimationSpeed.
    void SetPlayerState(WAITERSTATE state);
    /// A pizza machine of the scene chosen uniformly at random; nullptr when there is none.
    PizzaMaker* GetPizzaMakerPoint() const;
    /// Where to serve: the stop point of the dining table or delivery counter with the
    /// fewest pizzas waiting, the earliest listed on a tie (tables before counters);
    /// nullptr when there is none. Sleeper tables are never chosen.
    engine::Node* GetTablePoint() const;

    /// Scene fields: "MaxTransform", "_pizzaHolder", "_animator".
    static void DescribeFields(engine::FieldTable<Waiter>& fields);

protected:
    void OnFirstActive() override;
    void FixedStep() override;
    void OnDestroyed() override;

private:
    engine::Task StartUp();
    engine::Task TakeAPizza();
    engine::Task ServePizza();
    /// Walks to `destination` and waits there 3 to 6 s and 1 s more while the machine,
    /// table or counter does the transfer.
    engine::Task WalkAndWait(engine::Handle<engine::Node> destination);
    int HolderPizza() const;
    void SetMaxWarning(bool warning);
};
