/*
 * Keeps one overlay strip from construction until Destroy or the destructor, and shows it only
 * while `shown_` and `loaded_` are both true, so Show and LoadAd may come in either order. Once
 * `destroyed_` is set, it is final.
 */
#include "engine/platform/LocalBannerView.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/LocalAdNetwork.h"

namespace engine {

LocalBannerView::LocalBannerView(LocalAdNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : network_(network), networkAlive_(network.Lifetime()), unitId_(std::move(unitId)) {
    slot_ = network_.Overlay().AddBanner(AdOverlay::Banner{unitId_, size, position});
}

LocalBannerView::~LocalBannerView() {
    // The network reference dangles once the network is gone, so its lifetime is checked before
    // the overlay is touched.
    if (!destroyed_ && networkAlive_.lock()) network_.Overlay().RemoveBanner(slot_);
}

void LocalBannerView::LoadAd(const AdRequest&) {
    if (destroyed_) {
        Log::Warning("ads: load of a destroyed banner ignored");
        return;
    }
    if (loading_) return;
    loading_ = true;
    // `self` keeps the banner alive until the outcome arrives; the banner must therefore be owned
    // by a shared_ptr.
    network_.ScheduleLoad(AdKind::Banner, unitId_, [this, self = shared_from_this()](std::optional<AdError> error) {
        if (destroyed_) return;
        loading_ = false;
        loaded_ = loaded_ || !error;
        // Flags and visibility are settled before the events, so a handler may start another load
        // at once.
        UpdateVisibility();
        if (error) {
            self->OnAdFailedToLoad.Raise(*error);
        } else {
            self->OnAdLoaded.Raise();
        }
    });
}

void LocalBannerView::Show() {
    if (destroyed_) return;
    shown_ = true;
    UpdateVisibility();
}

void LocalBannerView::Destroy() {
    if (destroyed_) return;
    // Makes the destructor skip a second removal and a pending load end without an event.
    destroyed_ = true;
    loaded_ = false;
    network_.Overlay().RemoveBanner(slot_);
}

void LocalBannerView::UpdateVisibility() { network_.Overlay().SetBannerVisible(slot_, shown_ && loaded_); }

}  // namespace engine
