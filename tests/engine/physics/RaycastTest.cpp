/*
 * Casts rays straight down into a small physics world and checks which collider they meet, how far
 * off, and with what surface normal. Box and Restaurant build the scene through the same node and
 * component calls a game would use, and the tests then query it through Physics::Raycast without
 * ever stepping the world. The cases cover layer masks, trigger handling, reach, switched-off
 * colliders and the order in which colliders and the physics system come into being.
 */
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace {

constexpr int FloorLayer = 8;
constexpr int ObstacleLayer = 9;
constexpr int PlayerLayer = 3;

// The node carries the position, and size is the full edge length: the floor, 1 high and centred
// at y = -0.5, ends at y = 0.
engine::BoxCollider* Box(engine::World& world, const std::string& name, int layer, const glm::vec3& center,
                         const glm::vec3& size, bool trigger = false) {
    engine::Node* node = world.CreateNode(name);
    node->SetLayer(layer);
    node->SetPosition(center);
    auto* box = node->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
}

// A 10 × 10 m floor with its top at y = 0, a table standing on it, a flat serving zone and
// the player standing at the origin.
struct Restaurant {
    // Members are initialised in the order they are declared, so world has to stay first: physics,
    // the boxes and the player's lambda all use it.
    engine::World world;
    engine::Physics& physics = world.AddSystem<engine::Physics>(world);
    engine::BoxCollider* floor = Box(world, "floor", FloorLayer, {0, -0.5f, 0}, {10, 1, 10});
    engine::BoxCollider* table = Box(world, "table", ObstacleLayer, {3, 0.5f, 0}, {1, 1, 1});
    // It shares the floor's layer, so a layer mask cannot tell the two apart; only the
    // TriggerQuery decides whether a ray stops at its top, y = 0.3.
    engine::BoxCollider* zone = Box(world, "zone", FloorLayer, {-3, 0.15f, 0}, {1, 0.3f, 1}, true);
    engine::Node* player = [this] {
        engine::Node* node = world.CreateNode("player");
        node->SetLayer(PlayerLayer);
        auto* capsule = node->AddComponent<engine::CapsuleCollider>();
        capsule->SetMovingBody(true);
        // Half the height above the node, so the capsule runs from the node's origin up to y =
        // 1.8.
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetHeight(1.8f);
        return node;
    }();
};

TEST(Raycast, DownOntoTheFloorHitsAndMissesByLayer) {
    Restaurant scene;
    const glm::vec3 down(0, -1, 0);
    const engine::LayerMask floor = engine::LayerBit(FloorLayer);
    const engine::LayerMask obstacles = engine::LayerBit(ObstacleLayer);
    struct Case {
        const char* what;
        glm::vec3 origin;
        float maxDistance;
        engine::LayerMask mask;
        engine::TriggerQuery triggers;
        const char* hit;  // nullptr: a miss
        float distance;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"floor ahead of the player", {1, 0.5f, 1}, 10, floor, engine::TriggerQuery::Ignore, "floor", 0.5f},
             {"floor, other layers only", {1, 0.5f, 1}, 10, obstacles, engine::TriggerQuery::Ignore, nullptr, 0},
             {"floor out of reach", {1, 0.5f, 1}, 0.4f, floor, engine::TriggerQuery::Ignore, nullptr, 0},
             {"past the floor's edge", {6, 0.5f, 0}, 10, floor, engine::TriggerQuery::Ignore, nullptr, 0},
             // From inside the table: the table is not hit, the floor under it is.
             {"inside the table", {3, 0.5f, 0}, 10, engine::AllLayers, engine::TriggerQuery::Ignore, "floor", 0.5f},
             {"onto the table", {3, 2, 0}, 10, engine::AllLayers, engine::TriggerQuery::Ignore, "table", 1.0f},
             {"through the zone", {-3, 0.5f, 0}, 10, floor, engine::TriggerQuery::Ignore, "floor", 0.5f},
             {"onto the zone", {-3, 0.5f, 0}, 10, floor, engine::TriggerQuery::Collide, "zone", 0.2f},
             {"onto the player", {0, 3, 0}, 10, engine::AllLayers, engine::TriggerQuery::Ignore, "player", 1.2f},
         }) {
        // The direction is deliberately not of unit length, while distances must still come out in
        // world units. If its length counted, the reach of 0.4 would become 0.8 and the floor 0.5
        // below would be hit.
        const auto hit = scene.physics.Raycast(c.origin, down * 2.0f, c.maxDistance, c.mask, c.triggers);
        // Must stop the test on a mismatch, since the checks below would compare a name with a
        // null pointer.
        ASSERT_EQ(hit.has_value(), c.hit != nullptr) << c.what;
        if (!hit) continue;
        EXPECT_EQ(hit->collider->GetNode()->Name(), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f) << c.what;
        EXPECT_NEAR(hit->point.y, c.origin.y - c.distance, 1e-5f) << c.what;
        // Exact comparison works because each ray lands on an unturned box's top or on the very
        // tip of the upright capsule.
        EXPECT_EQ(hit->normal, glm::vec3(0, 1, 0)) << c.what;
    }
}

TEST(Raycast, SwitchedOffCollidersAndInactiveNodesAreNotHit) {
    Restaurant scene;
    const glm::vec3 origin(1, 0.5f, 1);
    scene.floor->SetEnabled(false);
    EXPECT_FALSE(scene.physics.Raycast(origin, {0, -1, 0}, 10));
    scene.floor->SetEnabled(true);
    scene.floor->GetNode()->SetActive(false);
    EXPECT_FALSE(scene.physics.Raycast(origin, {0, -1, 0}, 10));
    scene.floor->GetNode()->SetActive(true);
    // The same ray hits again once both switches are back on, so the misses above came from the
    // switches and not from a badly aimed ray.
    EXPECT_TRUE(scene.physics.Raycast(origin, {0, -1, 0}, 10));
}

TEST(Raycast, ZeroDirectionOrDistanceHitsNothing) {
    Restaurant scene;
    // A zero vector has no direction to normalise; it must give a miss rather than a NaN distance.
    EXPECT_FALSE(scene.physics.Raycast({1, 0.5f, 1}, {0, 0, 0}, 10));
    EXPECT_FALSE(scene.physics.Raycast({1, 0.5f, 1}, {0, -1, 0}, 0));
}

TEST(Raycast, CollidersCreatedBeforeThePhysicsAreTakenIn) {
    engine::World world;
    Box(world, "floor", FloorLayer, {0, -0.5f, 0}, {10, 1, 10});
    auto& physics = world.AddSystem<engine::Physics>(world);
    EXPECT_TRUE(physics.Raycast({0, 1, 0}, {0, -1, 0}, 10));
    // One entry exactly: the earlier collider is registered, and not twice.
    EXPECT_EQ(physics.Colliders().size(), 1u);
}

}  // namespace
