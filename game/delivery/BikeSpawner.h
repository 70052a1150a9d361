#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class Bike;
class MoneyController;

/// Keeps at most one delivery bike waiting for the player's boxes: on request it makes a
/// bike at the spawn point that rides to the stop point in 5 s; a served bike rides to the
/// end point in 5 s and is removed there with its load.
class BikeSpawner final : public engine::Component {
public:
    /// Where bikes are made; the current bike stays its child until it rides off.
    engine::Handle<engine::Node> SpawnerPoint;
    /// Where a new bike rides to and waits.
    engine::Handle<engine::Node> StopPoint;
    /// Where a served bike rides off to; it is its child on the way.
    engine::Handle<engine::Node> EndPoint;
    /// Receives the bikes' payments.
    engine::Handle<MoneyController> moneyController;
    /// The current bike: the last one made, until it is removed at the end point.
    engine::Handle<::Bike> Bike;

    /// Makes a bike from the Bike template under SpawnerPoint, riding to StopPoint in 5 s,
    /// unless one is riding in or waiting already (SpawnerPoint has a child).
    void LoadBike();
    /// Sends the current bike off: it becomes a child of EndPoint, keeping its world
    /// position, rides to it in 5 s and is then destroyed with whatever it carries.
    void MoveToEnd();

    /// Scene fields: "SpwnerPoint", "StopPoint", "EndPoint", "moneyController"; operation
    /// "LoadBike".
    static void DescribeFields(engine::FieldTable<BikeSpawner>& fields);

protected:
    void OnFirstActive() override;
};
