/*
 * Keeps one full-screen ad and a list of banner strips, and turns the passing of game time into
 * reward and close callbacks. Present stores the ad and queues its impression and timed work; the
 * ad then ends through Close, through its timer when headless, or silently through Dismiss. Timed
 * work carries the id it was made for, so it does nothing once that ad has gone. One counter
 * supplies ad ids, banner ids and the banners' show order.
 */
#include "engine/platform/AdOverlay.h"

#include <algorithm>
#include <utility>

namespace engine {

AdOverlay::AdOverlay(MainThreadQueue& queue, bool headless) : queue_(queue), headless_(headless) {}

template <class Fn>
std::function<void()> AdOverlay::Guarded(Fn fn) {
    // The weak pointer expires with the overlay, so work still queued by then does nothing instead
    // of using a dead object.
    return [alive = std::weak_ptr<int>(alive_), fn = std::move(fn)]() mutable {
        if (alive.lock()) fn();
    };
}

std::optional<AdOverlay::Shown> AdOverlay::FullScreen() const {
    if (!current_) return std::nullopt;
    const Presentation& p = current_->presentation;
    const double elapsed = std::max(0.0, queue_.GameTime() - current_->start);
    // An interstitial with delay 5 and duration 30 has 27 s remaining at 3 s and no close control
    // yet; a rewarded ad offers it at once.
    const bool closeAvailable = p.kind == AdKind::Rewarded || elapsed >= p.closeDelay;
    return Shown{p.kind,          p.unitId, elapsed, p.duration, std::max(0.0, p.duration - elapsed),
                 closeAvailable, current_->rewardEarned};
}

std::optional<AdOverlay::Banner> AdOverlay::VisibleBanner() const {
    const BannerSlot* latest = nullptr;
    for (const BannerSlot& slot : banners_) {
        if (slot.visible && (!latest || slot.shownOrder > latest->shownOrder)) latest = &slot;
    }
    if (!latest) return std::nullopt;
    return latest->banner;
}

bool AdOverlay::Close() {
    const auto shown = FullScreen();
    if (!shown || !shown->closeAvailable) return false;
    Finish(current_->id, true);
    return true;
}

std::uint64_t AdOverlay::Present(Presentation presentation) {
    const std::uint64_t id = nextId_++;
    const AdKind kind = presentation.kind;
    const double duration = presentation.duration;
    auto onImpression = presentation.onImpression;
    current_ = Current{id, queue_.GameTime(), false, std::move(presentation)};

    // Delivered even if the ad is closed within the same frame: it has been on screen.
    // Only a destroyed ad stays silent, and its own callbacks check that.
    if (onImpression) queue_.Post(Guarded(std::move(onImpression)));
    if (headless_) {
        // One continuation for both, so that the reward always comes before the close.
        queue_.PostAfter(duration, MainThreadQueue::Clock::Game, Guarded([this, id, kind] {
            if (kind == AdKind::Rewarded) EarnReward(id);
            Finish(id, false);
        }));
    } else if (kind == AdKind::Rewarded) {
        queue_.PostAfter(duration, MainThreadQueue::Clock::Game, Guarded([this, id] { EarnReward(id); }));
    }
    return id;
}

void AdOverlay::EarnReward(std::uint64_t id) {
    // If a 30 s rewarded ad is closed at 10 s, its timer later finds current_ empty or under
    // another id, and nothing is earned.
    if (!current_ || current_->id != id || current_->rewardEarned) return;
    current_->rewardEarned = true;
    // A copy: the handler may show or destroy ads and so replace current_.
    auto onReward = current_->presentation.onReward;
    if (onReward) onReward();
}

void AdOverlay::Finish(std::uint64_t id, bool postClosed) {
    if (!current_ || current_->id != id) return;
    // Moved out before the reset destroys it; current_ is empty by the time the handler runs, so
    // the handler can present the next ad.
    auto onClosed = std::move(current_->presentation.onClosed);
    current_.reset();
    if (!onClosed) return;
    if (postClosed) {
        queue_.Post(std::move(onClosed));
    } else {
        onClosed();
    }
}

void AdOverlay::Dismiss(std::uint64_t id) {
    if (current_ && current_->id == id) current_.reset();
}

std::uint64_t AdOverlay::AddBanner(Banner banner) {
    const std::uint64_t id = nextId_++;
    banners_.push_back(BannerSlot{id, std::move(banner)});
    return id;
}

void AdOverlay::SetBannerVisible(std::uint64_t id, bool visible) {
    for (BannerSlot& slot : banners_) {
        // Showing a strip that is already visible keeps its place; hiding and showing it again
        // makes it the latest.
        if (slot.id != id || slot.visible == visible) continue;
        slot.visible = visible;
        if (visible) slot.shownOrder = nextId_++;
    }
}

void AdOverlay::RemoveBanner(std::uint64_t id) {
    std::erase_if(banners_, [id](const BannerSlot& slot) { return slot.id == id; });
}

}  // namespace engine
