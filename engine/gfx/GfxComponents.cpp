/*
 * Adds the particle component to the registry the caller passes in.
 */
#include "engine/gfx/GfxComponents.h"

#include "engine/gfx/ParticleBurst.h"

namespace engine {

void RegisterGfxComponents(ComponentRegistry& registry) { registry.Register<ParticleBurst>("ParticleBurst"); }

}  // namespace engine
