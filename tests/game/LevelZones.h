#pragma once
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include "engine/nav/NavGrid.h"
#include "engine/nav/NavPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/core/PrefabHolder.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/SleeperTable.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/staff/OfficeManager.h"

namespace testing_support {

struct LevelZone {
    std::string owner;
    engine::Bounds box;
};

/// Every zone of a loaded level that does something when the chef stands in it: those
/// placed from the start, the spots, and those of the items the spots give (made where the
/// spots are), a sleeping table's free wake-up spot included. `spotCount` gets the spots.
inline std::vector<LevelZone> CollectLevelZones(engine::World& world, const PrefabHolder& prefabs, std::size_t& spotCount) {
    std::vector<LevelZone> zones;
    auto collect = [&zones](const engine::Node& root, const std::string& owner) {
        for (const engine::BoxCollider* zone : root.GetComponentsInChildren<engine::BoxCollider>()) {
            const engine::Node& node = *zone->GetNode();
            const bool acts = node.GetComponent<PizzaMaker>() || node.GetComponent<TableController>() ||
                              node.GetComponent<MoneyController>() || node.GetComponent<SpaceController>() ||
                              node.GetComponent<DeliveryHandler>() || node.GetComponent<OfficeManager>();
            if (zone->IsTrigger() && acts) zones.push_back({owner + "/" + node.Name(), zone->WorldBounds()});
        }
    };
    std::vector<std::pair<const SpaceController*, std::string>> spots;
    for (const engine::Node* root : world.Roots()) {
        if (const auto* spot = root->GetComponent<SpaceController>()) spots.emplace_back(spot, root->Name());
        collect(*root, root->Name());
    }
    spotCount = spots.size();
    for (const auto& [spot, name] : spots) {
        const engine::TemplateRef& item = prefabs.ItemTemplate(static_cast<int>(spot->rewardType));
        if (!item) {
            ADD_FAILURE() << name << " gives an item that has no template";
            continue;
        }
        const engine::Node* made = world.Instantiate(*item, spot->GetNode()->Position(), spot->GetNode()->Rotation());
        collect(*made, name + " item");
        if (const auto* sleeper = made->GetComponent<SleeperTable>()) {
            const engine::Node* at = sleeper->SpaceTransform.Get();
            if (!at || !prefabs.Space) {
                ADD_FAILURE() << name << ": the sleeping table has no place or template for its free spot";
                continue;
            }
            collect(*world.Instantiate(*prefabs.Space, at->Position(), at->Rotation()), name + " item/free spot");
        }
    }
    return zones;
}

/// No two zones touch (a spot and the item it gives never stand at once) and none crosses
/// `middle`, the way through the middle of the floor.
inline void ExpectZonesApart(const std::vector<LevelZone>& zones, const engine::Bounds& middle) {
    for (std::size_t i = 0; i < zones.size(); ++i) {
        EXPECT_FALSE(zones[i].box.Intersects(middle)) << zones[i].owner;
        for (std::size_t j = i + 1; j < zones.size(); ++j) {
            const std::string& a = zones[i].owner;
            const std::string& b = zones[j].owner;
            const bool spotAndItsItem = b.rfind(a.substr(0, a.find('/')) + " item/", 0) == 0;
            if (!spotAndItsItem) {
                EXPECT_FALSE(zones[i].box.Intersects(zones[j].box)) << a << " and " << b;
            }
        }
    }
}

/// No money pile's key is a spot's key: a count stored there would stand for the spot's
/// unlock, and the unlock's entry would replace the count. Run on a world that holds every
/// spot and, at rest, every item they give (as CollectLevelZones leaves it).
inline void ExpectPileKeysApartFromSpotKeys(const engine::World& world) {
    std::vector<std::string> spotKeys;
    for (const SpaceController* spot : world.FindObjectsOfType<SpaceController>()) spotKeys.push_back(spot->PositionKey());
    EXPECT_GT(spotKeys.size(), 1u);
    for (const MoneyController* pile : world.FindObjectsOfType<MoneyController>()) {
        for (const std::string& key : spotKeys) EXPECT_NE(pile->PositionKey(), key) << pile->GetNode()->Name();
    }
}

/// A waiter's way between every pizza machine and every table or delivery counter, as the
/// walkable grid gives it, keeps its body (radius 0.35) out of the zones of the other
/// one-chair tables: a waiter walking through a table unloads its whole stack there, and a
/// lone customer (a pizza every 1.8 s) eats slower than the machines bake (a pizza every
/// 2 s each), so a table fed by every passing waiter piles up pizzas without end. Four
/// customers at a table eat faster than a level's machines bake. Run on a level whose spots
/// are all bought and whose grid has been scanned since.
inline void ExpectWaiterWaysClearOfOtherTables(engine::World& world, engine::NavGrid& grid) {
    constexpr float WaiterRadius = 0.35f;
    struct Target {
        std::string name;
        glm::vec3 at;
        const TableController* table;
    };
    std::vector<Target> targets;
    for (const TableController* table : world.FindObjectsOfType<TableController>()) {
        targets.push_back({table->GetNode()->Name(), table->WaiterStopPoint->Position(), table});
    }
    for (const DeliveryHandler* counter : world.FindObjectsOfType<DeliveryHandler>()) {
        targets.push_back({counter->GetNode()->Name(), counter->WaiterHoldPoint->Position(), nullptr});
    }
    EXPECT_GE(targets.size(), 3u);
    for (const PizzaMaker* machine : world.FindObjectsOfType<PizzaMaker>()) {
        const glm::vec3 from = machine->WaiterStopPoint->Position();
        for (const Target& target : targets) {
            const engine::NavPath path = grid.FindPath(from, target.at);
            ASSERT_EQ(path.status, engine::PathStatus::Complete) << machine->GetNode()->Name() << " to " << target.name;
            glm::vec3 previous = from;
            for (const glm::vec3& corner : path.corners) {
                const int steps = 1 + static_cast<int>(glm::distance(previous, corner) / 0.05f);
                for (int step = 0; step <= steps; ++step) {
                    const glm::vec3 point = previous + (corner - previous) * (static_cast<float>(step) / steps);
                    for (const TableController* other : world.FindObjectsOfType<TableController>()) {
                        if (other == target.table || other->chairs.size() > 1) continue;
                        const auto* zone = other->GetNode()->GetComponent<engine::BoxCollider>();
                        const engine::Bounds box = zone->WorldBounds();
                        const bool inside = point.x > box.min.x - WaiterRadius && point.x < box.max.x + WaiterRadius &&
                                            point.z > box.min.z - WaiterRadius && point.z < box.max.z + WaiterRadius;
                        ASSERT_FALSE(inside) << machine->GetNode()->Name() << " to " << target.name << " crosses "
                                             << other->GetNode()->Name() << " at " << point.x << ", " << point.z;
                    }
                }
                previous = corner;
            }
        }
    }
}

}  // namespace testing_support
