#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {
class SceneLoader;
}

/// What a session is made from.
struct SessionSettings {
    /// The folder holding build_list.json (see FindAssetFolder).
    std::string assetsFolder;
    /// The preference store file; empty keeps preferences in memory for this run. The
    /// remote configuration cache lives beside it.
    std::string prefsPath;
    /// Seed of the ad network's fill decisions.
    std::uint64_t adSeed = 1;
    /// Scene files played in place of the build list's, by build index (a level designer's
    /// tuned copy of a level); their templates still come from the asset folder.
    std::vector<std::pair<int, std::string>> sceneFiles;
    /// Screen pixels; a portrait phone by default.
    glm::vec2 screenSize{1080.0f, 1920.0f};
    /// Where the remote configuration comes from; empty: the asset folder's
    /// remote_config.json.
    std::string remoteConfigUrl;
    /// Played in a window (app/desktop): shown ads stay up until closed, sound goes to the
    /// default device, links open in the desktop's handler. Headless otherwise.
    bool window = false;
};

/// What a session opens that needs nothing of the game and takes long: the preference
/// store (a file) and, in a window, the sound device. A desktop launch opens them on
/// another thread while its window opens.
struct SessionDevices {
    std::unique_ptr<engine::PreferenceStore> prefs;
    /// Opened for a window only; the headless services need no device.
    std::optional<engine::OpenedAudio> audio;

    static SessionDevices Open(const SessionSettings& settings);
};

/// One run of the game: the preference store, the platform services (headless or for a
/// window, see SessionSettings::window) and the world with its systems in the order a frame needs them. At the
/// start of a frame the platform queue delivers ad and remote-configuration results, then
/// the pointer reaches the buttons, then a pending scene load advances; the preference
/// store commits last, after everything the frame wrote. The store and the services
/// outlive the world.
class GameSession {
public:
    /// `registry` must know every component the game's files name and outlive the session.
    GameSession(const SessionSettings& settings, const engine::ComponentRegistry& registry);
    /// The same with the store and the sound device opened beforehand.
    GameSession(const SessionSettings& settings, const engine::ComponentRegistry& registry, SessionDevices devices);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Loads the home scene (build index 0) at once. False, with the reasons logged, when
    /// the game data or the scene could not be read.
    bool Start();
    /// Advances one frame of `deltaSeconds`.
    void Step(double deltaSeconds) { world_.Step(deltaSeconds); }

    engine::World& GetWorld() { return world_; }
    engine::SceneLoader& Loader() { return *loader_; }
    engine::PreferenceStore& Prefs() { return *prefs_; }
    engine::PlatformServices& Platform() { return platform_; }
    /// Faults found while reading the build list and the templates (logged already).
    int DataErrorCount() const { return dataErrors_; }

    /// Where the remote configuration cache goes for a store at `prefsPath`: beside it,
    /// named after it; empty for a memory-only store.
    static std::string RemoteConfigCachePath(const std::string& prefsPath);

private:
    std::unique_ptr<engine::PreferenceStore> prefs_;
    engine::PlatformServices platform_;
    // Last, so that it goes first: the game's components use the store and the services
    // until the end.
    engine::World world_;
    engine::SceneLoader* loader_ = nullptr;
    int dataErrors_ = 0;
};
