#include "engine/gfx/SceneTarget.h"

namespace engine {

// WebGL 2 has no multisampled textures; the browser antialiases the canvas instead.
struct SceneTarget::Gl {};

SceneTarget::SceneTarget(int /*samples*/, std::string& error) { error = "no multisampled textures in WebGL 2"; }
SceneTarget::~SceneTarget() = default;
void SceneTarget::Begin(const Viewport& /*viewport*/, const float* /*clear*/) {}
void SceneTarget::Resolve(const Viewport& /*viewport*/) {}

}  // namespace engine
