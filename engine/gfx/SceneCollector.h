#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/SceneDrawList.h"

namespace engine {

class Node;
class World;

/// Gathers what the main camera sees into a SceneDrawList: one pass down the scene from
/// its roots, skipping inactive nodes and everything under a Canvas (the screens are
/// drawn apart). Along the way it applies the procedural motion of animators, sorts shapes
/// by kind for instanced drawing, bursts particles and finds what casts a blob shadow.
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
    void Collect(const World& world, SceneDrawList& out);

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

    void Visit(const Node& node, const glm::mat4& parentWorld, int caster, SceneDrawList& out);
    void AddShadows(SceneDrawList& out) const;

    std::vector<Caster> casters_;
    std::vector<Floor> floors_;
    double gameTime_ = 0.0;
};

}  // namespace engine
