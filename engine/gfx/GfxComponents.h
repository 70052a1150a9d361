#pragma once
#include "engine/scene/ComponentRegistry.h"

namespace engine {

/// Registers ParticleBurst under its class name.
void RegisterGfxComponents(ComponentRegistry& registry);

}  // namespace engine
