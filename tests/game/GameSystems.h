#pragma once
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameAssets.h"
#include "engine/data/LoadError.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiInput.h"

namespace testing_support {

/// The systems the game's session runs its scenes with, in its order: platform services,
/// physics, navigation, screen input, the scene loader over the game's own assets and the
/// preference store. Faults in the shipped data fail the test. Returns the loader.
inline engine::SceneLoader& AddGameSystems(engine::World& world, engine::PlatformServices& platform,
                                           engine::PreferenceStore& store) {
    std::vector<engine::LoadError> errors;
    engine::GameData data = engine::GameData::Load(GameAssets, GameRegistry(), errors);
    EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    world.AddSystem<engine::PlatformSystem>(platform);
    world.AddSystem<engine::Physics>(world);
    world.AddSystem<engine::Navigation>(world);
    world.AddSystem<engine::UiInput>();
    engine::SceneLoader& loader = world.AddSystem<engine::SceneLoader>(std::move(data), GameRegistry());
    world.AddSystem<engine::PreferenceSystem>(store);
    return loader;
}

}  // namespace testing_support
