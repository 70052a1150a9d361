#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine::scene_light {

// Light from the upper left behind the viewer: the default camera looks along +Z, down.
inline const glm::vec3 ToLight = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.55f));
// Chosen so that a floor facing up shows close to its own colour, sides fall to about
// three quarters and nothing goes darker than half: bright, soft and warm.
inline const glm::vec3 Sun(0.5f, 0.46f, 0.38f);
inline const glm::vec3 Sky(0.58f, 0.6f, 0.68f);
inline const glm::vec3 Ground(0.44f, 0.38f, 0.34f);

}  // namespace engine::scene_light
