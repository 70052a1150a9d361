/*
 * Puts the rewarded interface over the shared full-screen logic in core_ and adds the step that
 * turns an earned reward into an event.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/platform/LocalFullScreenAd.h"
#include "engine/platform/RewardedAd.h"

namespace engine {

/// The local network's rewarded ad: see LocalAdNetwork. Its reward is one "coins".
class LocalRewardedAd final : public RewardedAd, public std::enable_shared_from_this<LocalRewardedAd> {
public:
    LocalRewardedAd(LocalAdNetwork& network, std::string unitId)
        : core_(network, AdKind::Rewarded, std::move(unitId)) {}

    void LoadAd(const AdRequest&) override { core_.Load(shared_from_this()); }
    void Show() override {
        // The raw this stays valid because the pending work holds the shared pointer passed beside
        // it, so the ad must already be owned by a std::shared_ptr.
        core_.Show(shared_from_this(), [this] { OnUserEarnedReward.Raise(AdReward{"coins", 1.0}); });
    }
    void Destroy() override { core_.Destroy(); }
    const std::string& UnitId() const override { return core_.UnitId(); }
    bool IsLoaded() const override { return core_.IsLoaded(); }

private:
    LocalFullScreenAd core_;
};

}  // namespace engine
