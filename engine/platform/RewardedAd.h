#pragma once
#include "engine/platform/FullScreenAd.h"

namespace engine {

/// A full-screen ad that grants a reward when watched to the end of its countdown;
/// closing it early earns nothing. Created by AdNetwork::CreateRewardedAd.
///
/// Shown to the end, the events come as: impression recorded, user earned reward, closed.
/// Closed early: impression recorded, closed.
class RewardedAd : public FullScreenAd {
public:
    /// Raised when the countdown has run out, before OnAdClosed.
    AdEvent<AdReward> OnUserEarnedReward;

    /// Starts a load; the outcome arrives as OnAdLoaded or OnAdFailedToLoad. A load while
    /// one is in flight, or of an ad that is loaded already, is ignored.
    virtual void LoadAd(const AdRequest& request) = 0;
};

}  // namespace engine
