#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/Model.h"
#include "engine/gfx/SceneDrawList.h"

namespace engine {

class Animator;
class ModelLibrary;
class Node;
class Renderable;
class World;

/// Gathers what the main camera sees into a SceneDrawList: one pass down the scene from
/// its roots, skipping inactive nodes and everything under a Canvas (the screens are
/// drawn apart). Along the way it sorts shapes by kind and models by model for instanced
/// drawing, poses skinned models by the clips of the nearest Animator above them, bursts
/// particles and finds what casts a blob shadow. A model missing from the library is drawn
/// as a box of its size.
///
/// Shadows: every node with an Animator (a character), and every node with a solid
/// Renderable that no such node lies above (an item: a table, a pizza machine, a pizza on
/// its own), casts one soft shadow on the floor below it, the size of what is drawn under
/// it seen from above. Flat things (under 0.1 m tall) and large ones (over 4 m across)
/// cast none: floor patches, walls, counters. The floor is the highest Plane below the
/// caster's lowest point, else height 0.
class SceneCollector {
public:
    /// Fills `out` (cleared first). Without a main camera only the lists stay empty.
    /// `models` may be null: models are then drawn as boxes.
    void Collect(const World& world, SceneDrawList& out, const ModelLibrary* models = nullptr);

private:
    struct Caster {
        glm::vec3 min{1e30f};
        glm::vec3 max{-1e30f};
        bool character = false;
    };
    struct Floor {
        float y;
        glm::vec2 min;
        glm::vec2 max;
    };

    void Visit(const Node& node, const glm::mat4& parentWorld, int caster, const Animator* driver, SceneDrawList& out);
    /// Adds a model drawing; false when the library lacks the model.
    bool AddModel(const Renderable& renderable, const glm::mat4& world, int caster, const Animator* driver,
                  SceneDrawList& out);
    void Pose(const Model& model, const Animator* driver);
    void GrowCaster(int caster, const glm::vec3& centre, const glm::vec3& reach);
    void AddShadows(SceneDrawList& out) const;

    std::vector<Caster> casters_;
    std::vector<Floor> floors_;
    const ModelLibrary* models_ = nullptr;
    std::vector<JointPose> pose_;
    std::vector<JointPose> fadingPose_;
    std::vector<glm::mat4> skin_;
    double gameTime_ = 0.0;
};

}  // namespace engine
