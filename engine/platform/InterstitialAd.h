#pragma once
#include "engine/platform/FullScreenAd.h"

namespace engine {

/// A full-screen ad between moments of play, closable after a short delay.
/// Created by AdNetwork::CreateInterstitial.
class InterstitialAd : public FullScreenAd {
public:
    /// Starts a load; the outcome arrives as OnAdLoaded or OnAdFailedToLoad. A load while
    /// one is in flight, or of an ad that is loaded already, is ignored.
    virtual void LoadAd(const AdRequest& request) = 0;
};

}  // namespace engine
