/*
 * Binds the scene-file names of the rendering components to their classes, so Animator's private
 * parts stay unknown to callers.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<Renderable>("Renderable");
    registry.Register<Animator>("Animator");
}

}  // namespace engine
