#pragma once
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/nav/NavGrid.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/World.h"

class BikeSpawner;
class DeliveryHandler;
class MoneyController;
class OfficeManager;
class PizzaMaker;
class Player;
class SpaceController;
class TableController;

/// What the player sees of the level: the chef, the floor's walkable grid, and every
/// machine, table, money pile, purchasable spot, office, delivery counter and bike
/// spawner, held by handle. Taken afresh by Refresh (things appear, are bought and go at
/// any time); a handle that reads as gone in between is simply skipped.
class RestaurantView {
public:
    /// Looks the level over again: one search of the world per kind of thing.
    void Refresh(const engine::World& world);

    Player* Chef() const { return chef_.Get(); }
    engine::NavGrid* Grid() const { return grid_.Get(); }
    const std::vector<engine::Handle<PizzaMaker>>& Machines() const { return machines_; }
    const std::vector<engine::Handle<TableController>>& Tables() const { return tables_; }
    const std::vector<engine::Handle<MoneyController>>& Piles() const { return piles_; }
    const std::vector<engine::Handle<SpaceController>>& Spots() const { return spots_; }
    const std::vector<engine::Handle<OfficeManager>>& Offices() const { return offices_; }
    const std::vector<engine::Handle<DeliveryHandler>>& Counters() const { return counters_; }
    const std::vector<engine::Handle<BikeSpawner>>& BikeSpawners() const { return bikeSpawners_; }

    /// The trigger zone on `node` itself (its first enabled trigger box), as a world box.
    static std::optional<engine::Bounds> ZoneOf(const engine::Node& node);
    /// The zones of the spots still for sale: the places the chef keeps out of on its way.
    std::vector<engine::Bounds> SpotZones() const;
    /// The zones of the dining tables and delivery counters: a chef carrying pizzas keeps
    /// out of them on its way, as each takes the whole stack from whoever walks through.
    std::vector<engine::Bounds> ServingZones() const;

private:
    engine::Handle<Player> chef_;
    engine::Handle<engine::NavGrid> grid_;
    std::vector<engine::Handle<PizzaMaker>> machines_;
    std::vector<engine::Handle<TableController>> tables_;
    std::vector<engine::Handle<MoneyController>> piles_;
    std::vector<engine::Handle<SpaceController>> spots_;
    std::vector<engine::Handle<OfficeManager>> offices_;
    std::vector<engine::Handle<DeliveryHandler>> counters_;
    std::vector<engine::Handle<BikeSpawner>> bikeSpawners_;
};
