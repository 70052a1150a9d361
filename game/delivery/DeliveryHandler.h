#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "game/player/StackUnloader.h"

class CarriedStack;

/// The delivery counter. The player or a waiter in its zone drops the carried pizzas on it;
/// it boxes them one at a time (a box grows, its lid opens, the pizza jumps in, the lid
/// closes: about 2.84 s a pizza) and stacks the closed boxes. The player arriving without
/// a pizza on top picks the boxes up, and a delivery bike is called 1 s and 5 s after the
/// pick-up. One visitor is served at a time; any visitor leaving frees the counter.
class DeliveryHandler final : public engine::Component {
public:
    /// Where a waiter stops to drop its pizzas.
    engine::Handle<engine::Node> WaiterHoldPoint;
    /// Pizzas waiting to be boxed, one child each; the last child is the top.
    engine::Handle<engine::Node> PizzaHolder;
    /// The closed boxes, one child each, box k (from 0) standing 0.1 k above the node.
    engine::Handle<engine::Node> BoxHolder;
    /// Parent under which a new box is made from the PizzaBox template.
    engine::Handle<engine::Node> BoxSpawner;
    /// A visitor (the player or a waiter) is being served.
    bool isTriggered = false;
    /// Pizzas are being dropped (until 0.41 s after the last one); no new box is started.
    bool isServedPizza = false;

    /// Pizzas waiting to be boxed (children of PizzaHolder); waiters compare it.
    int TotalPizza() const;
    /// Asks the scene's first bike spawner for a bike; nothing without one.
    void LoadPizza();

    /// Scene fields: "WaiterHoldPoint", "PizzaHolder", "BoxHolder", "BoxSpwner"; operation
    /// "LoadPizza".
    static void DescribeFields(engine::FieldTable<DeliveryHandler>& fields);

protected:
    /// Joins the service area it is made in, or moved into.
    void OnCreate() override;
    void OnParentChanged() override;
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    /// Boxes the top pizza, stacks the box, and goes on with the next, for ever.
    engine::Task TakeAPizza();
    /// Drop-off of a visitor's stack; the player's with the PUT sound, a haptic impulse and
    /// one interstitial step per item.
    engine::Task ServedPizza(engine::Handle<CarriedStack> visitor);
    engine::Task GiveBox(engine::Handle<CarriedStack> player);

    StackUnloader unloader_{isTriggered, isServedPizza};
};
