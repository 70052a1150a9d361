/*
 * Finds the world system behind each service and returns what it holds by reference, so callers
 * need no null check; in exchange, the system must be in the world before the first call.
 */
#include "game/core/Services.h"

#include <cassert>

#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceSystem.h"

engine::PreferenceStore& Prefs(const engine::World& world) {
    auto* system = world.GetSystem<engine::PreferenceSystem>();
    assert(system && "the world has no PreferenceSystem; add one before loading a scene");
    return system->Store();
}

engine::PlatformServices& Platform(const engine::World& world) {
    auto* system = world.GetSystem<engine::PlatformSystem>();
    assert(system && "the world has no PlatformSystem; add one before loading a scene");
    return system->Services();
}
