/*
 * Holds the state shared by the full-screen ads that delegate to it. A load sets `loaded_`, a show
 * uses it up and hands the overlay a set of callbacks, and these raise the events on `self`, the
 * ad that owns this object. The callbacks hold `self`, so the ad survives until they are released.
 */
#include "engine/platform/LocalFullScreenAd.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/LocalAdNetwork.h"

namespace engine {

LocalFullScreenAd::LocalFullScreenAd(LocalAdNetwork& network, AdKind kind, std::string unitId)
    : network_(network), kind_(kind), unitId_(std::move(unitId)) {}

void LocalFullScreenAd::Load(std::shared_ptr<FullScreenAd> self, LoadOutcome onOutcome) {
    if (destroyed_) {
        Log::Warning(std::string("ads: load of a destroyed ") + AdKindName(kind_) + " ignored");
        return;
    }
    // A repeated load is dropped silently: `onOutcome` is not called for it.
    if (loading_ || loaded_) return;
    loading_ = true;
    network_.ScheduleLoad(kind_, unitId_, [this, self, onOutcome](std::optional<AdError> error) {
        // `this` lives as long as `self`, which owns it.
        if (destroyed_) return;
        loading_ = false;
        loaded_ = !error;
        // A given `onOutcome` replaces the load events. The flags are already updated, so either
        // kind of handler may show or reload the ad.
        if (onOutcome) {
            onOutcome(error);
        } else if (error) {
            self->OnAdFailedToLoad.Raise(*error);
        } else {
            self->OnAdLoaded.Raise();
        }
    });
}

void LocalFullScreenAd::Show(std::shared_ptr<FullScreenAd> self, std::function<void()> onReward) {
    if (destroyed_) {
        Log::Warning(std::string("ads: show of a destroyed ") + AdKindName(kind_) + " ignored");
        return;
    }
    AdOverlay& overlay = network_.Overlay();
    std::optional<AdError> refusal;
    if (!loaded_) {
        refusal = AdError{AdErrorCode::NotReady, "the ad is not loaded"};
    } else if (overlay.IsShowing()) {
        refusal = AdError{AdErrorCode::AlreadyShowing, "another ad is on screen"};
    }
    if (refusal) {
        // The refusal is posted so that the handler does not run inside Show. A loaded ad refused
        // because another is on screen stays loaded and can be shown later.
        network_.Queue().Post(network_.Guard([this, self, error = *refusal] {
            if (!destroyed_) self->OnAdFailedToShow.Raise(error);
        }));
        return;
    }
    // One load pays for one show; after this the ad has to be loaded again.
    loaded_ = false;
    const auto timing = network_.Timing(kind_);
    AdOverlay::Presentation presentation;
    presentation.kind = kind_;
    presentation.unitId = unitId_;
    presentation.duration = timing.duration;
    presentation.closeDelay = timing.closeDelay;
    presentation.onImpression = network_.Guard([this, self] {
        if (!destroyed_) self->OnAdImpressionRecorded.Raise();
    });
    if (onReward) {
        presentation.onReward = network_.Guard([this, self, onReward] {
            if (!destroyed_) onReward();
        });
    }
    presentation.onClosed = network_.Guard([this, self] {
        if (destroyed_) return;
        // Cleared before the event, so a handler that calls Destroy does not dismiss a
        // presentation that has already ended.
        presentation_ = 0;
        self->OnAdClosed.Raise();
    });
    presentation_ = overlay.Present(std::move(presentation));
}

void LocalFullScreenAd::Destroy() {
    // Set before the dismissal, so callbacks it may cause raise no event. The id is exchanged for
    // 0 before Dismiss is entered, so a repeated Destroy dismisses nothing and no member is needed
    // afterwards.
    destroyed_ = true;
    loaded_ = false;
    loading_ = false;
    // Last, because dismissing may release the final reference to the ad owning *this.
    if (presentation_ != 0) network_.Overlay().Dismiss(std::exchange(presentation_, 0));
}

}  // namespace engine
