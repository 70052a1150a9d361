#pragma once
#include <memory>
#include <optional>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/OpenedAudio.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/RemoteConfig.h"

namespace engine {

class LocalAdNetwork;

/// The platform services of one run, made from the settings: the main-thread queue, the
/// ad network, the remote configuration, audio, haptics and the link handler. The
/// application makes one at start, calls Queue().RunPending at the start of every frame
/// and destroys it after the game, so that every service outlives the game's components
/// (and the ads and channels they hold).
class PlatformServices {
public:
    /// `opened`: the sound device opened beforehand (see OpenedAudio), used when the
    /// settings ask for the device; without it the services open one themselves.
    explicit PlatformServices(const PlatformSettings& settings, std::optional<OpenedAudio> opened = std::nullopt);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    /// The queue the frame loop runs at the start of every frame.
    MainThreadQueue& Queue() { return queue_; }
    /// The ad network (the embedded LocalAdNetwork).
    AdNetwork& Ads();
    /// The remote configuration service (the embedded JsonRemoteConfig).
    RemoteConfig& Config() { return *config_; }
    /// The sound backend chosen by the settings (after any fallback).
    AudioSystem& Audio() { return *audio_; }
    /// The haptics backend chosen by the settings.
    Haptics& Haptic() { return *haptics_; }
    /// The link handler chosen by the settings.
    LinkOpener& Links() { return *links_; }
    /// What the embedded ad network has on screen, for the window to draw and close.
    AdOverlay& AdScreen();

    /// The settings the services were made from.
    const PlatformSettings& Settings() const { return settings_; }

private:
    PlatformSettings settings_;
    // First, so it is destroyed last: every service posts to it.
    MainThreadQueue queue_;
    std::unique_ptr<LocalAdNetwork> ads_;
    std::unique_ptr<RemoteConfig> config_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<LinkOpener> links_;
};

/// The sound backend `backend` asks for. Device falls back to Recording, with one log
/// line, when no sound device opens; it never fails. With `opened`, Device takes that
/// device (or its failure) instead of opening one.
std::unique_ptr<AudioSystem> MakeAudioSystem(AudioBackend backend, const MainThreadQueue& queue,
                                             std::optional<OpenedAudio> opened = std::nullopt);

}  // namespace engine
