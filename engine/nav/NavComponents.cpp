/*
 * Binds both navigation component types to fixed names; changing a string breaks scene files that
 * use it.
 */
#include "engine/nav/NavComponents.h"

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterNavComponents(ComponentRegistry& registry) {
    registry.Register<NavGrid>("NavGrid");
    registry.Register<NavAgent>("NavAgent");
}

}  // namespace engine
