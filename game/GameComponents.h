#pragma once
#include "engine/scene/ComponentRegistry.h"

/// Registers every component class that scene and template files may name: the engine
/// layers' and the game's, each under its class name. Call once per registry at start.
void RegisterGameComponents(engine::ComponentRegistry& registry);
