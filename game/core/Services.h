#pragma once
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"

/// The run's preference store and platform services, as the world holds them. Every
/// scene the game loads runs in a world that has both (the application and the test
/// fixtures add them); a world without them is a programming error.
engine::PreferenceStore& Prefs(const engine::World& world);
engine::PlatformServices& Platform(const engine::World& world);
