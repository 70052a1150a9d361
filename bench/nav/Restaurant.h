/*
 * Builds a world for navigation benchmarks: Box() places the colliders first, then a single
 * NavGrid is configured and scans them. The layer passed to Box() decides whether a collider
 * counts as floor or obstacle, through the grid's two masks. The scan comes last in the
 * constructor, so it sees every box placed there.
 */
#pragma once
#include <glm/vec3.hpp>

#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace bench_support {

constexpr int FloorLayer = 8;
constexpr int ObstacleLayer = 9;

/// A 40 × 60 m restaurant floor (x −20..20, z −30..30) with 40 obstacles: four rows of long
/// counters with gaps, and 36 tables and machines in a 6 × 6 pattern, every third one turned,
/// leaving aisles between them. Scanned once; agents 0.4 m in radius.
struct Restaurant {
    engine::World world;
    // Both systems are created from world, so world has to stay declared above them: members are
    // initialised in declaration order.
    engine::Physics& physics = world.AddSystem<engine::Physics>(world);
    engine::Navigation& navigation = world.AddSystem<engine::Navigation>(world);
    engine::NavGrid* grid = nullptr;

    Restaurant() {
        Box(FloorLayer, {0, -0.5f, 0}, {40, 1, 60});
        for (int row = 0; row < 4; ++row) {
            const float z = -22.5f + 15.0f * static_cast<float>(row);
            // Even rows span x −19..11 and odd rows −11..19, so the wide 9 m gap changes side from
            // row to row, with 1 m left at the other end.
            Box(ObstacleLayer, {row % 2 == 0 ? -4.0f : 4.0f, 0.5f, z}, {30, 1, 0.8f});
        }
        int placed = 0;
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                engine::BoxCollider* box = Box(ObstacleLayer,
                                               {-15.0f + 6.0f * static_cast<float>(i), 0.5f,
                                                -26.0f + 10.0f * static_cast<float>(j) + (i % 2 == 0 ? 0.0f : 3.0f)},
                                               {2.0f, 1, 1.2f});
                // Here placed is 6i + j before the increment, so the turned boxes are those with j
                // = 0 or 3: 12 of the 36.
                if (placed++ % 3 == 0) box->GetNode()->SetLocalEulerAngles({0, 30, 0});
            }
        }
        engine::Node* node = world.CreateNode("graph");
        grid = node->AddComponent<engine::NavGrid>();
        grid->size = {40, 4, 60};
        grid->walkableMask = engine::LayerBit(FloorLayer);
        grid->obstacleMask = engine::LayerBit(ObstacleLayer);
        grid->agentRadius = 0.4f;
        grid->Scan();
    }

    engine::BoxCollider* Box(int layer, const glm::vec3& center, const glm::vec3& size) {
        engine::Node* node = world.CreateNode("obstacle");
        node->SetLayer(layer);
        node->SetPosition(center);
        auto* box = node->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
};

}  // namespace bench_support
