#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AdTypes.h"
#include "engine/platform/FullScreenAd.h"

namespace engine {

class LocalAdNetwork;

/// The load and show logic that the local network's interstitial, rewarded and app-open
/// ads share. Each of those owns one and passes itself in as `self`, which the pending
/// work holds so that an ad stays alive while it loads or shows.
class LocalFullScreenAd {
public:
    /// Called with nothing when the load filled, else with the error.
    using LoadOutcome = std::function<void(std::optional<AdError>)>;

    /// `network` must outlive this.
    LocalFullScreenAd(LocalAdNetwork& network, AdKind kind, std::string unitId);

    /// As FullScreenAd::UnitId and FullScreenAd::IsLoaded.
    const std::string& UnitId() const { return unitId_; }
    bool IsLoaded() const { return loaded_; }

    /// Starts a load unless one is in flight or the ad is loaded or destroyed. The outcome
    /// goes to `onOutcome` if given, else to self's OnAdLoaded / OnAdFailedToLoad.
    void Load(std::shared_ptr<FullScreenAd> self, LoadOutcome onOutcome = {});
    /// Shows the ad, or raises OnAdFailedToShow; `onReward` runs when a reward is earned.
    void Show(std::shared_ptr<FullScreenAd> self, std::function<void()> onReward = {});
    /// As FullScreenAd::Destroy.
    void Destroy();

private:
    LocalAdNetwork& network_;
    AdKind kind_;
    std::string unitId_;
    bool loading_ = false;
    bool loaded_ = false;
    bool destroyed_ = false;
    std::uint64_t presentation_ = 0;
};

}  // namespace engine
