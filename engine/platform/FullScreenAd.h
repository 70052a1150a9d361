#pragma once
#include <string>

#include "engine/platform/AdEvent.h"
#include "engine/platform/AdTypes.h"

namespace engine {

/// What interstitials, rewarded ads and app-open ads share: a loaded flag, a show that
/// covers the screen, and the events a network raises around it.
///
/// Events arrive on the main thread, never from inside the call that caused them. While
/// an ad loads or shows, the network keeps it alive, so its events still arrive if the
/// caller has replaced its reference meanwhile; Destroy cuts them all off.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    /// Raised when a load has succeeded; IsLoaded is true from then until it is shown.
    AdEvent<> OnAdLoaded;
    /// Raised when a load has failed.
    AdEvent<AdError> OnAdFailedToLoad;
    /// Raised after Show when the ad could not be shown (not loaded, already shown,
    /// another ad on screen).
    AdEvent<AdError> OnAdFailedToShow;
    /// Raised once the ad is on screen and has counted as seen.
    AdEvent<> OnAdImpressionRecorded;
    /// Raised when the ad has left the screen; it is used up and cannot be shown again.
    AdEvent<> OnAdClosed;

    /// Puts the ad on screen. IsLoaded turns false at once: an ad is shown only once.
    virtual void Show() = 0;
    /// Takes the ad off screen if it shows, and drops every pending event.
    virtual void Destroy() = 0;

    /// The unit identifier it was created for.
    virtual const std::string& UnitId() const = 0;
    /// Whether a load has succeeded (and, for a full-screen ad, it has not been shown).
    virtual bool IsLoaded() const = 0;
};

}  // namespace engine
