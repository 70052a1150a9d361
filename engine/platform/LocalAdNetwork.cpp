/*
 * Plays the part of an ad network inside the process. The create methods build ads that keep a
 * reference to this object and come back to it for load outcomes, show timing and the overlay. A
 * load's outcome is settled when it is requested and delivered later through the queue, wrapped by
 * Guard so that nothing runs after the network is destroyed.
 */
#include "engine/platform/LocalAdNetwork.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/LocalAppOpenAd.h"
#include "engine/platform/LocalBannerView.h"
#include "engine/platform/LocalInterstitialAd.h"
#include "engine/platform/LocalRewardedAd.h"

namespace engine {

LocalAdNetwork::LocalAdNetwork(MainThreadQueue& queue, const AdNetworkSettings& settings, bool headless)
    : queue_(queue),
      settings_(settings),
      fill_(settings.fillRate, settings.seed,
            {kTestApplication, kTestBanner, kTestInterstitial, kTestRewarded, kTestAppOpen}),
      overlay_(queue, headless) {}

// Completion is posted, so `onComplete` does not run before this call returns.
void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
    queue_.Post(Guard([onComplete = std::move(onComplete)] {
        Log::Info("ads: local ad network initialised");
        if (onComplete) onComplete();
    }));
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    return std::make_shared<LocalBannerView>(*this, unitId, size, position);
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<LocalInterstitialAd>(*this, unitId);
}

std::shared_ptr<RewardedAd> LocalAdNetwork::CreateRewardedAd(const std::string& unitId) {
    return std::make_shared<LocalRewardedAd>(*this, unitId);
}

void LocalAdNetwork::LoadAppOpenAd(const std::string& unitId, ScreenOrientation, const AdRequest&,
                                   AppOpenCallback onLoaded) {
    // Every orientation has an ad here, so the orientation does not change the outcome.
    auto ad = std::make_shared<LocalAppOpenAd>(*this, unitId);
    // The captured `ad` is what keeps it alive while it loads, since the caller has no reference
    // yet. The caller gets either the ad or an error with a null ad.
    ad->Load([ad, onLoaded = std::move(onLoaded)](std::optional<AdError> error) {
        if (!onLoaded) return;
        if (error) {
            onLoaded(nullptr, std::move(error));
        } else {
            onLoaded(ad, std::nullopt);
        }
    });
}

// These must be the same units the constructor gives to the fill policy; otherwise a unit offered
// for tests would fill like an ordinary one.
AdTestUnits LocalAdNetwork::TestUnits() const {
    return AdTestUnits{kTestApplication, kTestBanner, kTestInterstitial, kTestRewarded, kTestAppOpen};
}

// A rewarded ad has no close delay: it can be closed from the start, at the cost of the reward.
// Banners are not presented full screen, so they get zeros.
LocalAdNetwork::ShowTiming LocalAdNetwork::Timing(AdKind kind) const {
    switch (kind) {
        case AdKind::Interstitial: return {settings_.interstitialDuration, settings_.interstitialCloseDelay};
        case AdKind::Rewarded: return {settings_.rewardedDuration, 0.0};
        case AdKind::AppOpen: return {settings_.appOpenDuration, settings_.appOpenCloseDelay};
        case AdKind::Banner: break;
    }
    return {0.0, 0.0};
}

void LocalAdNetwork::ScheduleLoad(AdKind kind, const std::string& unitId,
                                  std::function<void(std::optional<AdError>)> onOutcome) {
    // Drawn now rather than on delivery, so the seeded sequence follows the order of the load
    // requests.
    std::optional<AdError> outcome = fill_.NextLoad(unitId);
    queue_.PostAfter(settings_.loadLatency, MainThreadQueue::Clock::Real,
                     Guard([kind, unitId, outcome, onOutcome = std::move(onOutcome)] {
                         if (outcome) {
                             Log::Info(std::string("ads: ") + AdKindName(kind) + " failed to load: " + outcome->message);
                         } else {
                             Log::Debug(std::string("ads: ") + AdKindName(kind) + " '" + unitId + "' loaded");
                         }
                         // Called without a test for empty, so callers have to pass a callable; an
                         // empty std::function would throw.
                         onOutcome(outcome);
                     }));
}

// The wrapper does not extend the network's life, but whatever `work` captures, such as an ad,
// lives until the queue releases the wrapper.
std::function<void()> LocalAdNetwork::Guard(std::function<void()> work) const {
    return [alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    };
}

}  // namespace engine
