#pragma once
#include <memory>
#include <string>

#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/World.h"

namespace testing_support {

/// A world as the game runs in: an in-memory preference store and headless platform
/// services with recording backends. The store and services outlive the world.
class GameWorld {
public:
    static engine::PlatformSettings HeadlessSettings(const std::string& remoteConfigFile = {}) {
        engine::PlatformSettings settings;
        settings.headless = true;
        settings.remoteConfig.url = "file://" + (remoteConfigFile.empty()
                                                     ? std::string(PIZZERIA_SOURCE_DIR) + "/assets/remote_config.json"
                                                     : remoteConfigFile);
        return settings;
    }

    explicit GameWorld(const engine::PlatformSettings& settings = HeadlessSettings())
        : prefs(engine::PreferenceStore::OpenInMemory()), platform(settings) {
        world.AddSystem<engine::PlatformSystem>(platform);
        world.AddSystem<engine::PreferenceSystem>(*prefs);
    }

    /// Advances `seconds` of game time in frames of `frame` seconds.
    void Run(double seconds, double frame = 1.0 / 60.0) {
        const double end = world.GetTime().gameTime + seconds - 1e-9;
        while (world.GetTime().gameTime < end) world.Step(frame);
    }

    std::unique_ptr<engine::PreferenceStore> prefs;
    engine::PlatformServices platform;
    engine::World world;
};

}  // namespace testing_support
