#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AdFillPolicy.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PlatformSettings.h"

namespace engine {

/// The embedded ad network. A load completes after `loadLatency` seconds of real time and
/// fills by the AdFillPolicy (empty or "0" units never, the test units below always,
/// others at `fillRate`, seeded). A shown ad goes to the AdOverlay, which the window draws
/// and closes; headless, it closes by itself after its duration in game time.
///
/// Shown, an interstitial or app-open ad raises: impression recorded, then closed. A
/// rewarded ad: impression recorded, user earned reward (when its countdown runs out),
/// closed; closed early, the reward is left out.
class LocalAdNetwork final : public AdNetwork {
public:
    static constexpr const char* kTestApplication = "local-test-application";
    static constexpr const char* kTestBanner = "local-test-banner";
    static constexpr const char* kTestInterstitial = "local-test-interstitial";
    static constexpr const char* kTestRewarded = "local-test-rewarded";
    static constexpr const char* kTestAppOpen = "local-test-app-open";

    /// `queue` must outlive the network, and the network the ads it creates.
    LocalAdNetwork(MainThreadQueue& queue, const AdNetworkSettings& settings, bool headless);

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
    void LoadAppOpenAd(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                       AppOpenCallback onLoaded) override;
    AdTestUnits TestUnits() const override;

    /// What is on screen, for the window to draw and close.
    AdOverlay& Overlay() { return overlay_; }

    /// How long an ad of a kind shows and when its close control appears, in game
    /// seconds (used by the network's own ads, as are the members below).
    struct ShowTiming {
        double duration;
        double closeDelay;
    };
    ShowTiming Timing(AdKind kind) const;
    /// The queue every outcome goes through.
    MainThreadQueue& Queue() { return queue_; }
    /// Decides the outcome now and delivers it to `onOutcome` after the load latency.
    void ScheduleLoad(AdKind kind, const std::string& unitId, std::function<void(std::optional<AdError>)> onOutcome);
    /// Wraps work for the queue so that it is skipped once the network is gone.
    std::function<void()> Guard(std::function<void()> work) const;
    /// Expires when the network is destroyed, for ads that may outlive it in the queue.
    std::weak_ptr<const int> Lifetime() const { return alive_; }

private:
    MainThreadQueue& queue_;
    AdNetworkSettings settings_;
    AdFillPolicy fill_;
    AdOverlay overlay_;
    // Last, so that it expires first when the network is destroyed.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
