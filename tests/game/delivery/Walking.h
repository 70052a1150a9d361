#pragma once
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "../player/PlayerScene.h"

namespace walking {

/// Walks the character toward `target` under a finger dragging that way, and lifts the
/// finger there, or as soon as `stop` holds. Play must have started.
template <class Stop>
void WalkTo(player_test::PlayerScene& scene, const glm::vec3& target, Stop stop) {
    scene.Touch();
    for (int frame = 0; frame < 60 * 10 && !stop(); ++frame) {
        glm::vec3 way = target - scene.body->Position();
        way.y = 0.0f;
        if (glm::length(way) < 0.15f) break;
        scene.DragTo(player_test::Centre + glm::normalize(glm::vec2(way.x, way.z)) * 120.0f);
    }
    scene.Lift();
}

inline void WalkTo(player_test::PlayerScene& scene, const glm::vec3& target) {
    WalkTo(scene, target, [] { return false; });
}

/// Steps frames until `done` holds, at most `seconds` of game time; the time it took.
template <class Done>
double RunUntil(player_test::PlayerScene& scene, Done done, double seconds = 20.0) {
    const double start = scene.world.GetTime().gameTime;
    while (!done() && scene.world.GetTime().gameTime - start < seconds) scene.world.Step(player_test::Frame);
    return scene.world.GetTime().gameTime - start;
}

}  // namespace walking
