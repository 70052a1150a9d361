/*
 * Collects handles to the things in the level that matter to the autoplay, and works out from
 * their trigger boxes which areas to keep out of. Refresh replaces every list, while the zone
 * methods read the colliders at the moment of the call, so a trigger switched off since the last
 * Refresh already drops out.
 */
#include "RestaurantView.h"

#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "game/delivery/BikeSpawner.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/staff/OfficeManager.h"

namespace {

template <class T>
void Take(const engine::World& world, std::vector<engine::Handle<T>>& into) {
    into.clear();
    for (T* found : world.FindObjectsOfType<T>()) into.emplace_back(found);
}

}  // namespace

void RestaurantView::Refresh(const engine::World& world) {
    chef_ = world.FindObjectOfType<Player>();
    grid_ = nullptr;
    // The grid is looked up at the chef's position, so without a chef or a navigation system it
    // stays null.
    if (const auto* navigation = world.GetSystem<engine::Navigation>(); navigation && chef_) {
        grid_ = navigation->GridAt(chef_->GetNode()->Position());
    }
    Take(world, machines_);
    Take(world, tables_);
    Take(world, piles_);
    Take(world, spots_);
    Take(world, offices_);
    Take(world, counters_);
    Take(world, bikeSpawners_);
}

// Solid and disabled boxes are passed over; with several enabled triggers the first one listed
// counts.
std::optional<engine::Bounds> RestaurantView::ZoneOf(const engine::Node& node) {
    for (const engine::BoxCollider* box : node.GetComponents<engine::BoxCollider>()) {
        if (box->IsTrigger() && box->Enabled()) return box->WorldBounds();
    }
    return std::nullopt;
}

// Spots that are gone or have no enabled trigger add nothing, so the result can be shorter than
// `spots_` and its indices don't match.
std::vector<engine::Bounds> RestaurantView::SpotZones() const {
    std::vector<engine::Bounds> zones;
    for (const auto& handle : spots_) {
        const SpaceController* spot = handle.Get();
        if (!spot) continue;
        if (auto zone = ZoneOf(*spot->GetNode())) zones.push_back(*zone);
    }
    return zones;
}

// Tables come first, then counters, in one list that doesn't tell which is which.
std::vector<engine::Bounds> RestaurantView::ServingZones() const {
    std::vector<engine::Bounds> zones;
    for (const auto& handle : tables_) {
        if (const TableController* table = handle.Get()) {
            if (auto zone = ZoneOf(*table->GetNode())) zones.push_back(*zone);
        }
    }
    for (const auto& handle : counters_) {
        if (const DeliveryHandler* counter = handle.Get()) {
            if (auto zone = ZoneOf(*counter->GetNode())) zones.push_back(*zone);
        }
    }
    return zones;
}
