#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/DependencyStatus.h"

namespace engine {

/// How the local ad network behaves. Times are in seconds.
struct AdNetworkSettings {
    /// Real time from LoadAd to its loaded or failed event.
    double loadLatency = 0.5;
    /// Share of loads that fill for units other than the network's test units, 0..1.
    double fillRate = 0.9;
    /// Seed of the fill decisions; the same seed gives the same fills per unit.
    std::uint64_t seed = 1;
    /// Game time an interstitial stays up before it closes by itself (headless only).
    double interstitialDuration = 5.0;
    /// Game time before an interstitial's close control appears.
    double interstitialCloseDelay = 2.0;
    /// Game time of a rewarded ad's countdown; the reward is earned when it runs out.
    double rewardedDuration = 15.0;
    /// Game time an app-open ad stays up before it closes by itself (headless only).
    double appOpenDuration = 3.0;
    /// Game time before an app-open ad's close control appears.
    double appOpenCloseDelay = 1.0;
};

/// Where the remote configuration comes from and how fetches are bounded.
struct RemoteConfigSettings {
    /// "file://<path>" (a relative path is taken from the working directory) or an
    /// "http://" / "https://" URL that serves a JSON object of key to value.
    std::string url = "file://assets/remote_config.json";
    /// File that keeps the activated values for the next launch; empty keeps nothing.
    /// The application puts it beside the preference store.
    std::string cachePath;
    /// Whole-transfer limit of an HTTP fetch, in seconds.
    double fetchTimeout = 10.0;
    /// Largest document accepted, in bytes; a larger one fails while it is received.
    std::size_t sizeLimit = 64 * 1024;
    /// Network fetches closer together than this many seconds are throttled; 0 never.
    double minimumFetchInterval = 0.0;
    /// What the dependency check reports; anything but Available lets tests see it fail.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
};

/// Which sound backend plays.
enum class AudioBackend {
    Device,     ///< OpenAL; falls back to Recording when no sound device opens
    Recording,  ///< keeps what was played when; headless runs and tests
};

/// Which haptics backend runs.
enum class HapticsBackend {
    None,       ///< no haptics
    Device,     ///< the device's own (navigator.vibrate in a browser; none on desktops)
    Recording,  ///< keeps the impulses; headless runs and tests
};

/// Which link handler opens links.
enum class LinkBackend {
    System,     ///< the desktop's handler (xdg-open)
    Recording,  ///< keeps the links; headless runs and tests
};

/// Everything that chooses and tunes the platform services; the application fills it
/// from its command line and settings files. The defaults suit a headless run.
struct PlatformSettings {
    /// No window: shown ads complete by themselves after their duration in game time.
    bool headless = true;
    AdNetworkSettings ads;
    RemoteConfigSettings remoteConfig;
    AudioBackend audio = AudioBackend::Recording;
    HapticsBackend haptics = HapticsBackend::Recording;
    LinkBackend links = LinkBackend::Recording;
};

}  // namespace engine
