#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AdTypes.h"
#include "engine/platform/AppOpenAd.h"
#include "engine/platform/BannerView.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/RewardedAd.h"

namespace engine {

/// The advertising SDK as the game uses it. Every callback and event is delivered on the
/// main thread (through the MainThreadQueue), never from inside the call that started it.
/// The network must outlive the ads it creates.
class AdNetwork {
public:
    /// Called with the loaded ad, or with no ad and the error; exactly one is set.
    using AppOpenCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;

    virtual ~AdNetwork() = default;

    /// Starts the SDK; `onComplete` runs once it is ready. Loads may start before.
    virtual void Initialize(std::function<void()> onComplete) = 0;

    /// A banner view for `unitId` of `size` at `position`; nothing loads until LoadAd.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    /// An interstitial for `unitId`, not yet loaded.
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    /// A rewarded ad for `unitId`, not yet loaded.
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
    /// Loads an app-open ad for `unitId` laid out for `orientation`; `onLoaded` gets the
    /// ad or the error.
    virtual void LoadAppOpenAd(const std::string& unitId, ScreenOrientation orientation,
                               const AdRequest& request, AppOpenCallback onLoaded) = 0;

    /// The network's own test units, which always fill.
    virtual AdTestUnits TestUnits() const = 0;
};

}  // namespace engine
