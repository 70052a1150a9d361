/*
 * Keeps ads loaded and shows them on request, driven by network callbacks as much as by callers.
 * When the remote-data event arrives, the stored unit identifiers are read back and the first
 * loads begin. From then on ad events feed back into the request methods, which return early when
 * an ad is already loaded or a request is too recent, and that ends the loop. The reward action
 * sits in one shared slot: a show call fills it and the earned-reward event runs it. Handlers go
 * onto an ad object before its load starts, so that no early event is missed.
 */
#include "game/services/AdManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/scene/World.h"
#include "game/core/PlayLedger.h"
#include "game/core/Services.h"
#include "game/services/RemoteData.h"

namespace {

// The two throttles are how long a flagged request blocks further ones of its kind; the banner
// values bound a delay that doubles.
constexpr double InterstitialThrottleSeconds = 3.0;
constexpr double VideoThrottleSeconds = 5.0;
constexpr double BannerRetryFirst = 1.0;
constexpr double BannerRetryLongest = 64.0;

}  // namespace

// Until remote data arrives every unit is one of the network's own test units.
AdManager::AdManager()
    : appId(engine::LocalAdNetwork::kTestApplication),
      bannerId(engine::LocalAdNetwork::kTestBanner),
      ADX_ANDROID_BANNER(bannerId),
      interstitialId(engine::LocalAdNetwork::kTestInterstitial),
      ADX_ANDROID_INTERSTITIAL(interstitialId),
      rewardedId(engine::LocalAdNetwork::kTestRewarded),
      ADX_ANDROID_VIDEO(rewardedId),
      openId(engine::LocalAdNetwork::kTestAppOpen) {}

template <class... Args, class Call>
std::function<void(Args...)> AdManager::Guard(Call call) {
    // The handlers passed in capture a bare `this`, so the handle has to be tested at the moment
    // of the call, not when the handler is attached.
    return [self = engine::Handle<AdManager>(this), call = std::move(call)](Args... args) {
        if (self) call(args...);
    };
}

double AdManager::BannerRetryDelay(int failures) {
    if (failures <= 1) return BannerRetryFirst;
    // Doubles from the second failure on: 1, 2, 4, 8 s and so on, reaching the 64 s ceiling at the
    // seventh. Capping the exponent at 16 keeps the power small however long the failures go on.
    return std::min(BannerRetryLongest, BannerRetryFirst * std::pow(2.0, std::min(failures - 1, 16)));
}

void AdManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        GetWorld().DestroyImmediate(GetNode());
        // Nothing may follow the destruction of its own node, and Instance must go on naming the
        // first manager.
        return;
    }
    Instance = this;
    // Level objects and the surviving screens manager call it from every scene.
    // The whole tree it sits in goes along (a screen manager lives inside its canvas).
    GetNode()->Root()->KeepAcrossLoads();
}

void AdManager::OnFirstActive() {
    Platform(GetWorld()).Ads().Initialize([] {});
    if (RemoteData* remote = RemoteData::Instance.Get())
        remote->OnRemoteDataInitializedEvent.Add(*this, [this] { OnRemoteDataInitialized(); });
}

void AdManager::OnDestroyed() {
    // A duplicate that is being destroyed must not clear the handle of the manager that stays.
    if (Instance.Get() == this) Instance.Reset();
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
}

// The preference keys are the ones RemoteData::DisplayData writes before it raises the event. All
// identifiers are read before the first load, because a failing load may turn to the secondary
// one.
void AdManager::OnRemoteDataInitialized() {
    const engine::PreferenceStore& prefs = Prefs(GetWorld());
    openId = prefs.GetString("OPEN", "");
    bannerId = prefs.GetString("BANNER", "");
    ADX_ANDROID_BANNER = prefs.GetString("ADX_BANNER", "");
    interstitialId = prefs.GetString("INTERSTITIAL", "");
    ADX_ANDROID_INTERSTITIAL = prefs.GetString("ADX_INTERSTITIAL", "");
    rewardedId = prefs.GetString("REWARD", "");
    ADX_ANDROID_VIDEO = prefs.GetString("ADX_REWARD", "");
    appId = prefs.GetString("APP", "");
    // The counter is not among the stored preferences, so it comes from the live configuration.
    // Without a RemoteData it keeps its value, and at 0 no counted interstitial is shown.
    if (RemoteData* remote = RemoteData::Instance.Get()) IntCounter = remote->InterstitialCounter();

    ShowBanner(bannerId);
    LoadOpenAd();
    RequestInterstitial();
    RequestVideo({});
}

void AdManager::ShowBanner(const std::string& unitId) {
    // Release the view that failed before its replacement comes, so failures never stack
    // banners up.
    if (bannerView) bannerView->Destroy();
    bannerView = Platform(GetWorld()).Ads().CreateBannerView(unitId, engine::AdSize::Banner(), engine::AdPosition::Bottom);
    // Ends the run of failures, so the next failed load starts again from the shortest delay.
    bannerView->OnAdLoaded.Add(Guard<>([this] { bannerFailures_ = 0; }));
    bannerView->OnAdFailedToLoad.Add(Guard<engine::AdError>([this](const engine::AdError&) {
        // Paced: a unit that never fills must not ask again every frame.
        Invoke([this] { ShowBanner(ADX_ANDROID_BANNER); }, BannerRetryDelay(++bannerFailures_));
    }));
    bannerView->LoadAd(engine::AdRequest{});
    bannerView->Show();
}

void AdManager::LoadOpenAd() {
    Platform(GetWorld()).Ads().LoadAppOpenAd(
        openId, engine::ScreenOrientation::Portrait, engine::AdRequest{},
        Guard<std::shared_ptr<engine::AppOpenAd>, std::optional<engine::AdError>>(
            [this](std::shared_ptr<engine::AppOpenAd> loaded, std::optional<engine::AdError> error) {
                if (error) {
                    engine::Log::Info("Failed to load the ad. (reason: " + error->message + ")");
                    // An earlier `ad` stays in place when the load fails.
                    return;
                }
                ad = std::move(loaded);
            }));
    if (ad) ad->Show();
}

void AdManager::RequestInterstitial(const std::string& key) {
    if (interstitial) {
        if (interstitial->IsLoaded() || isRequestingInterstitial) return;
        // The timer only clears this flag; the request itself goes out just below. Until then
        // other requests return at the check above and are dropped, not queued. The very first
        // request skips this block and sets no flag.
        isRequestingInterstitial = true;
        Invoke([this] { SendInterstitialAdRequest(); }, InterstitialThrottleSeconds);
    }
    const std::string unit = key.empty() ? interstitialId : key;
    interstitial = Platform(GetWorld()).Ads().CreateInterstitial(unit);
    // One handler serves several events: after a load it returns at the IsLoaded check, and once
    // the ad is no longer loaded it requests the next, subject to the throttle.
    auto again = [this] { RequestInterstitial(); };
    interstitial->OnAdClosed.Add(Guard<>(again));
    interstitial->OnAdImpressionRecorded.Add(Guard<>(again));
    interstitial->OnAdLoaded.Add(Guard<>(again));
    interstitial->OnAdFailedToShow.Add(Guard<engine::AdError>([this](const engine::AdError&) { RequestInterstitial(); }));
    interstitial->OnAdFailedToLoad.Add(
        Guard<engine::AdError>([this](const engine::AdError&) { RequestInterstitial(ADX_ANDROID_INTERSTITIAL); }));
    interstitial->LoadAd(engine::AdRequest{});
}

void AdManager::RequestVideo(RewardAction action, const std::string& key) {
    // An empty action means "just reload" and must not wipe the one waiting for its reward.
    if (action.call) OnRewardCompleteAction = std::move(action);
    if (rewardedAd) {
        if (rewardedAd->IsLoaded() || isRequestingVideo) return;
        isRequestingVideo = true;
        Invoke([this] { SendVideoAdRequest(); }, VideoThrottleSeconds);
    }
    const std::string unit = key.empty() ? rewardedId : key;
    rewardedAd = Platform(GetWorld()).Ads().CreateRewardedAd(unit);
    rewardedAd->OnAdLoaded.Add(Guard<>([this] {
        engine::Log::Debug("Video is Loaded");
        OnRewardAdsLoad.Raise();
    }));
    rewardedAd->OnAdFailedToLoad.Add(Guard<engine::AdError>([this](const engine::AdError&) {
        engine::Log::Info("Video is fail to Load");
        // Passing the stored action back keeps it through the fallback. Listeners hear of the
        // failure after the secondary unit has been asked for.
        RequestVideo(OnRewardCompleteAction, ADX_ANDROID_VIDEO);
        OnRewardAdsFail.Raise();
    }));
    rewardedAd->OnAdClosed.Add(Guard<>([this] { RequestVideo({}); }));
    rewardedAd->OnUserEarnedReward.Add(Guard<engine::AdReward>([this](const engine::AdReward&) {
        RunRewardAction();
        RequestVideo({});
    }));
    rewardedAd->LoadAd(engine::AdRequest{});
}

void AdManager::RunRewardAction() {
    const RewardAction& action = OnRewardCompleteAction;
    if (!action.call) return;
    // The flag is needed because an empty weak pointer looks the same for an action without an
    // owner and for one whose owner has gone; only the second must be skipped.
    if (action.owned) {
        auto owner = action.owner.lock();
        if (!owner || !owner->object) return;
    }
    // A copy: the action may store a new one while it runs.
    auto call = action.call;
    call();
}

void AdManager::ShowLoadedInterstitial() {
    interstitial->Show();
    if (PlayLedger* ledger = Ledger(GetWorld())) ledger->InterstitialAdShown();
}

void AdManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) ShowLoadedInterstitial();
    else RequestInterstitial();
}

void AdManager::ShowCounterWiseInterstitial() {
    int c = CounterInterstitial;
    // With IntCounter 3 the calls see c = 0, 1, 2, 3: the fourth call shows an ad and leaves the
    // counter at 1, so the next is due three calls later. The zero tests skip the very first call
    // and prevent a division by zero. If no ad is loaded, counting simply goes on, and the next
    // try comes at c = 6.
    if (c != 0 && IntCounter != 0 && static_cast<std::int64_t>(c) % IntCounter == 0) {
        if (interstitial && interstitial->IsLoaded()) {
            ShowLoadedInterstitial();
            c = 0;
        } else {
            RequestInterstitial();
        }
    }
    CounterInterstitial = c + 1;
}

void AdManager::ShowVideo(std::function<void()> action) {
    if (action) OnRewardCompleteAction = RewardAction{false, {}, std::move(action)};
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        if (PlayLedger* ledger = Ledger(GetWorld())) ledger->RewardedAdShown();
    } else {
        // Only loads: the ad does not show by itself when it arrives, so the caller has to ask
        // again. The action stays stored until then.
        RequestVideo({});
    }
}

void AdManager::ShowVideo(const engine::Object& owner, std::function<void()> action) {
    // Replaces the slot even when `action` is empty, unlike the overload without an owner. The
    // call below passes no action and so leaves this one in place.
    OnRewardCompleteAction = RewardAction{true, owner.Token(), std::move(action)};
    ShowVideo();
}

bool AdManager::isVideoAdLoaded() {
    if (rewardedAd && rewardedAd->IsLoaded()) return true;
    RequestVideo({});
    return rewardedAd && rewardedAd->IsLoaded();
}
