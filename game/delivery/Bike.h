#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class BikeSpawner;
class Player;

/// A delivery bike. The player walking into its zone with boxes on top hands it the whole
/// stack, one item every 0.1 s, for as long as the player stays; the bike then pays one
/// money note for each item handed over, 0.1 s apart, into its spawner's money pile, and
/// 3 s later rides off. Waiters never serve bikes.
class Bike final : public engine::Component {
public:
    /// The load, one child per item, item k (from 0) standing 0.1 k above the node.
    engine::Handle<engine::Node> PizzaHolder;
    /// The player is inside the bike's zone.
    bool isTriggered = false;
    /// The spawner among the bike's ancestors, found at first activation.
    engine::Handle<BikeSpawner> bikeSpawner;

    /// Scene fields: "PizzaHolder".
    static void DescribeFields(engine::FieldTable<Bike>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    /// Takes the player's stack while the player stays, then pays one note per item taken,
    /// 0.1 s apart, and sends the bike off 3 s later.
    engine::Task ServedPizza(engine::Handle<Player> player);

    // Set when the bike has been sent off: a later serving task of the same bike (the
    // player came back while it paid) must not send the spawner's next bike away instead.
    bool leaving_ = false;
};
