/*
 * Checks that registering the navigation components makes the grid and the agent usable from scene
 * data. Each type is looked up by name, its fields are found by name, and an instance is created
 * through the type. Values are then written through the field bindings and read back from the real
 * members.
 */
#include <initializer_list>

#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavGrid.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

// Builds a list value with one item per layer and the number in `integer`, which is the shape the
// layer fields are assigned from.
engine::FieldValue Layers(std::initializer_list<int> layers) {
    engine::FieldValue value;
    for (int layer : layers) {
        engine::FieldValue item;
        item.integer = layer;
        value.items.push_back(item);
    }
    return value;
}

TEST(NavComponents, GridAndAgentAreKnownByNameAndTakeTheirSceneFields) {
    engine::ComponentRegistry registry;
    engine::RegisterNavComponents(registry);
    const engine::ComponentType* gridType = registry.Find("NavGrid");
    const engine::ComponentType* agentType = registry.Find("NavAgent");
    ASSERT_NE(gridType, nullptr);
    ASSERT_NE(agentType, nullptr);
    for (const char* name : {"center", "size", "cellSize", "walkableLayers", "obstacleLayers", "agentRadius",
                             "agentHeight", "stepHeight"}) {
        EXPECT_NE(gridType->FindField(name), nullptr) << name;
    }
    for (const char* name : {"maxSpeed", "acceleration", "angularSpeed", "stoppingDistance", "canMove"}) {
        EXPECT_NE(agentType->FindField(name), nullptr) << name;
    }

    engine::World world;
    // The cast also proves that the type registered under this name creates a real NavGrid.
    auto* grid = dynamic_cast<engine::NavGrid*>(gridType->AddTo(*world.CreateNode("graph")));
    ASSERT_NE(grid, nullptr);
    // The list of layer numbers has to arrive as one mask, so 8 and 10 end up as two bits
    // combined.
    gridType->FindField("walkableLayers")->assign(*grid, Layers({8, 10}));
    gridType->FindField("obstacleLayers")->assign(*grid, Layers({9}));
    EXPECT_EQ(grid->walkableMask, engine::LayerBit(8) | engine::LayerBit(10));
    EXPECT_EQ(grid->obstacleMask, engine::LayerBit(9));
    auto* agent = dynamic_cast<engine::NavAgent*>(agentType->AddTo(*world.CreateNode("waiter")));
    engine::FieldValue speed;
    speed.number = 3;
    agentType->FindField("maxSpeed")->assign(*agent, speed);
    EXPECT_FLOAT_EQ(agent->maxSpeed, 3);
}

}  // namespace
