#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace testing_support {

constexpr int FloorLayer = 8;
constexpr int ObstacleLayer = 9;
constexpr double Frame = 1.0 / 60.0;

/// A floor of `width` × `depth` metres centred on the origin, its top at y = 0, covered by
/// one grid of 0.25 m cells for agents 0.25 m in radius that reaches 1 m past every edge.
struct NavScene {
    engine::World world;
    engine::Physics& physics = world.AddSystem<engine::Physics>(world);
    engine::Navigation& navigation = world.AddSystem<engine::Navigation>(world);
    engine::NavGrid* grid = nullptr;

    explicit NavScene(float width = 10.0f, float depth = 10.0f) {
        Box("floor", FloorLayer, {0, -0.5f, 0}, {width, 1, depth});
        engine::Node* node = world.CreateNode("graph");
        grid = node->AddComponent<engine::NavGrid>();
        grid->size = {width + 2, 4, depth + 2};
        grid->walkableMask = engine::LayerBit(FloorLayer);
        grid->obstacleMask = engine::LayerBit(ObstacleLayer);
        grid->agentRadius = 0.25f;
    }

    engine::BoxCollider* Box(const std::string& name, int layer, const glm::vec3& center, const glm::vec3& size) {
        engine::Node* node = world.CreateNode(name);
        node->SetLayer(layer);
        node->SetPosition(center);
        auto* box = node->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    /// An obstacle standing on the floor: `size` wide and deep, 1 m tall.
    engine::BoxCollider* Obstacle(const glm::vec3& at, const glm::vec3& size) {
        return Box("obstacle", ObstacleLayer, {at.x, 0.5f, at.z}, {size.x, 1, size.z});
    }
    engine::NavAgent* Agent(const glm::vec3& at) {
        engine::Node* node = world.CreateNode("agent");
        node->SetPosition(at);
        return node->AddComponent<engine::NavAgent>();
    }
    void Run(double seconds, double frame = Frame) {
        for (double t = 0; t < seconds - 1e-9; t += frame) world.Step(frame);
    }
};

}  // namespace testing_support
