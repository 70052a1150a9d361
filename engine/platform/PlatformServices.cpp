/*
 * Builds the concrete service behind each platform interface as the settings ask. The constructor
 * hands the queue to the services that post to it or read its clocks, so the queue must exist
 * before them. Afterwards callers work with the interfaces, whichever backend was picked.
 */
#include "engine/platform/PlatformServices.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/JsonRemoteConfig.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/DeviceHaptics.h"
#include "engine/platform/NoHaptics.h"
#include "engine/platform/OpenAlAudioSystem.h"
#include "engine/platform/RecordingAudioSystem.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/RecordingLinkOpener.h"
#include "engine/platform/SystemLinkOpener.h"

namespace engine {

OpenedAudio OpenedAudio::Open() {
    OpenedAudio opened;
    opened.device = OpenAlAudioSystem::Open(opened.why);
    return opened;
}

std::unique_ptr<AudioSystem> MakeAudioSystem(AudioBackend backend, const MainThreadQueue& queue,
                                             std::optional<OpenedAudio> opened) {
    if (backend == AudioBackend::Device) {
        // A device that was tried beforehand and failed is not tried again: opened then holds a
        // null device with its reason, and the recording fallback follows.
        if (!opened) opened = OpenedAudio::Open();
        if (opened->device) return std::move(opened->device);
        Log::Info("audio: " + opened->why + "; sounds are recorded instead of played");
    }
    return std::make_unique<RecordingAudioSystem>(queue);
}

PlatformServices::PlatformServices(const PlatformSettings& settings, std::optional<OpenedAudio> opened)
    : settings_(settings) {
    ads_ = std::make_unique<LocalAdNetwork>(queue_, settings_.ads, settings_.headless);
    config_ = std::make_unique<JsonRemoteConfig>(queue_, settings_.remoteConfig);
    // When the recording backend is chosen, a device passed in goes unused and is released once
    // the call ends.
    audio_ = MakeAudioSystem(settings_.audio, queue_, std::move(opened));
    if (settings_.haptics == HapticsBackend::Recording) {
        haptics_ = std::make_unique<RecordingHaptics>(queue_);
    } else if (settings_.haptics == HapticsBackend::Device) {
        haptics_ = MakeDeviceHaptics();
    } else {
        haptics_ = std::make_unique<NoHaptics>();
    }
    if (settings_.links == LinkBackend::System) {
        links_ = std::make_unique<SystemLinkOpener>();
    } else {
        links_ = std::make_unique<RecordingLinkOpener>();
    }
}

// Defined here because deleting ads_ needs the complete LocalAdNetwork, which the header merely
// declares.
PlatformServices::~PlatformServices() = default;

AdNetwork& PlatformServices::Ads() { return *ads_; }

AdOverlay& PlatformServices::AdScreen() { return ads_->Overlay(); }

}  // namespace engine
