#pragma once
#include <string>

#include "engine/platform/AdEvent.h"
#include "engine/platform/AdTypes.h"

namespace engine {

/// A banner strip created by AdNetwork::CreateBannerView. It appears once it has loaded
/// and Show has been called, and stays until Destroy or until its last reference goes.
class BannerView {
public:
    virtual ~BannerView() = default;

    /// Raised when a load has succeeded.
    AdEvent<> OnAdLoaded;
    /// Raised when a load has failed; the view can be loaded again or replaced.
    AdEvent<AdError> OnAdFailedToLoad;

    /// Starts a load; the outcome arrives later as one of the events above. A load while
    /// one is in flight is ignored.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Makes the banner visible (at once if loaded, else as soon as it loads).
    virtual void Show() = 0;
    /// Removes the banner and drops every pending event. The view is dead afterwards.
    virtual void Destroy() = 0;

    /// The unit identifier it was created for.
    virtual const std::string& UnitId() const = 0;
    /// Whether a load has succeeded (and, for a full-screen ad, it has not been shown).
    virtual bool IsLoaded() const = 0;
};

}  // namespace engine
