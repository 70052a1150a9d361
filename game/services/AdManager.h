#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/platform/AppOpenAd.h"
#include "engine/platform/BannerView.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/RewardedAd.h"
#include "engine/scene/Component.h"

/// Wraps the ad network: a bottom banner, an app-open ad, one interstitial and one
/// rewarded ad kept loaded, interstitials paced to every IntCounter-th opportunity, and a
/// caller's action run when the player has earned a reward. Loads nothing until remote
/// data is ready; every unit falls back to its secondary identifier when a load fails.
class AdManager final : public engine::Component {
public:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<AdManager> Instance;

    AdManager();

    std::string appId;
    std::string bannerId;
    std::string ADX_ANDROID_BANNER;
    std::string interstitialId;
    std::string ADX_ANDROID_INTERSTITIAL;
    std::string rewardedId;
    std::string ADX_ANDROID_VIDEO;
    std::string openId;

    std::shared_ptr<engine::AppOpenAd> ad;
    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::RewardedAd> rewardedAd;

    std::int64_t IntCounter = 0;
    engine::Event OnRewardAdsLoad;
    engine::Event OnRewardAdsFail;
    bool isRequestingInterstitial = false;
    int CounterInterstitial = 0;
    bool isRequestingVideo = false;

    /// One interstitial opportunity; every IntCounter-th one shows an interstitial.
    void ShowCounterWiseInterstitial();
    /// Shows an interstitial now if one is loaded, else starts loading one.
    void ShowInterstitial();
    /// Shows a rewarded ad; `action` (kept for later when none is loaded) runs once the
    /// player has earned the reward. Without an action the last one stays.
    void ShowVideo(std::function<void()> action = {});
    /// As above, for an action that belongs to `owner`: it does nothing once the owner is
    /// destroyed, so a spot or dialog gone with its scene is never touched.
    void ShowVideo(const engine::Object& owner, std::function<void()> action);
    /// Whether a rewarded ad is ready; when not, starts loading one.
    bool isVideoAdLoaded();

    /// Seconds before the next banner retry after `failures` failed loads in a row.
    static double BannerRetryDelay(int failures);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnDestroyed() override;

private:
    struct RewardAction {
        bool owned = false;
        std::weak_ptr<engine::LifeToken> owner;
        std::function<void()> call;
    };

    void OnRemoteDataInitialized();
    /// Shows the loaded interstitial and counts it in the run's ledger.
    void ShowLoadedInterstitial();
    void ShowBanner(const std::string& unitId);
    void LoadOpenAd();
    void RequestInterstitial(const std::string& key = {});
    void RequestVideo(RewardAction action, const std::string& key = {});
    void SendInterstitialAdRequest() { isRequestingInterstitial = false; }
    void SendVideoAdRequest() { isRequestingVideo = false; }
    void RunRewardAction();
    /// Wraps an ad event handler so it does nothing once this manager is gone: ads it
    /// replaced keep delivering their events while the network finishes with them.
    template <class... Args, class Call>
    std::function<void(Args...)> Guard(Call call);

    RewardAction OnRewardCompleteAction;
    int bannerFailures_ = 0;
};
