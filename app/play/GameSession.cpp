/*
 * Assembles a playable world from settings: it opens the preference store, configures the platform
 * services, reads the game data and adds the systems in the order a frame needs them. Faults in
 * the data are counted and logged without stopping construction, and Start then loads the home
 * scene through the loader added here.
 */
#include "GameSession.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/ui/UiInput.h"
#include "game/core/PlayLedger.h"

namespace {

constexpr int HomeSceneIndex = 0;

// Without a window the audio, haptics and link backends keep their defaults; the ad seed and the
// remote configuration are set either way.
engine::PlatformSettings PlatformFor(const SessionSettings& settings) {
    engine::PlatformSettings platform;
    platform.headless = !settings.window;
    if (settings.window) {
        platform.audio = engine::AudioBackend::Device;
        platform.haptics = engine::HapticsBackend::Device;
        platform.links = engine::LinkBackend::System;
    }
    platform.ads.seed = settings.adSeed;
    platform.remoteConfig.url = !settings.remoteConfigUrl.empty()
                                    ? settings.remoteConfigUrl
                                    : "file://" + (std::filesystem::path(settings.assetsFolder) / "remote_config.json").string();
    platform.remoteConfig.cachePath = GameSession::RemoteConfigCachePath(settings.prefsPath);
    return platform;
}

std::unique_ptr<engine::PreferenceStore> OpenStore(const std::string& path) {
    return path.empty() ? engine::PreferenceStore::OpenInMemory() : engine::PreferenceStore::OpenFile(path);
}

}  // namespace

std::string GameSession::RemoteConfigCachePath(const std::string& prefsPath) {
    // A store at "saves/game.db" gives "saves/game-remote-config.json". Two stores in one folder
    // that differ just in extension would share a cache.
    if (prefsPath.empty()) return {};
    const std::filesystem::path store(prefsPath);
    return (store.parent_path() / (store.stem().string() + "-remote-config.json")).string();
}

SessionDevices SessionDevices::Open(const SessionSettings& settings) {
    SessionDevices devices;
    devices.prefs = OpenStore(settings.prefsPath);
    if (settings.window) devices.audio = engine::OpenedAudio::Open();
    return devices;
}

// Opens the store but passes no audio device, even when the settings ask for a window;
// SessionDevices::Open is what opens one.
GameSession::GameSession(const SessionSettings& settings, const engine::ComponentRegistry& registry)
    : GameSession(settings, registry, SessionDevices{OpenStore(settings.prefsPath), std::nullopt}) {}

GameSession::GameSession(const SessionSettings& settings, const engine::ComponentRegistry& registry, SessionDevices devices)
    : prefs_(std::move(devices.prefs)), platform_(PlatformFor(settings), std::move(devices.audio)) {
    world_.SetScreenSize(settings.screenSize);
    std::vector<engine::LoadError> errors;
    engine::GameData data = engine::GameData::Load(settings.assetsFolder, registry, errors);
    // Must run before the data is moved into the loader below. If an index is given twice the last
    // file wins; an index outside the build list becomes a load error and replaces nothing.
    for (const auto& [index, file] : settings.sceneFiles) {
        if (index >= 0 && index < static_cast<int>(data.buildList.scenes.size())) data.buildList.scenes[index] = file;
        else errors.push_back({file, "", "no scene with build index " + std::to_string(index) + " to play it in place of", 0, 0});
    }
    // Counts the rejected replacements above as well as the faults found by the load.
    dataErrors_ = static_cast<int>(errors.size());
    if (!errors.empty()) engine::Log::Error("Game data in " + settings.assetsFolder + ":\n" + engine::JoinErrors(errors));

    world_.AddSystem<engine::PlatformSystem>(platform_);
    // The walkable grids scan the colliders the physics knows, so it comes first.
    world_.AddSystem<engine::Physics>(world_);
    world_.AddSystem<engine::Navigation>(world_);
    world_.AddSystem<engine::UiInput>();
    // Takes over the data, so `data` must not be read after this line. The pointer kept here is
    // what Start and Loader use.
    loader_ = &world_.AddSystem<engine::SceneLoader>(std::move(data), registry);
    world_.AddSystem<PlayLedger>(world_);
    world_.AddSystem<engine::PreferenceSystem>(*prefs_);
}

bool GameSession::Start() { return loader_->LoadScene(world_, HomeSceneIndex); }
