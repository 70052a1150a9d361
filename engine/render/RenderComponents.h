#pragma once
#include "engine/scene/ComponentRegistry.h"

namespace engine {

/// Registers Camera, Renderable and Animator under their class names.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
