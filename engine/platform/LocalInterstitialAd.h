/*
 * Puts the interstitial interface over the shared full-screen logic in core_, which keeps the load
 * state; this class adds the ad kind and a pointer to itself.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/platform/InterstitialAd.h"
#include "engine/platform/LocalFullScreenAd.h"

namespace engine {

/// The local network's interstitial: see LocalAdNetwork.
class LocalInterstitialAd final : public InterstitialAd,
                                  public std::enable_shared_from_this<LocalInterstitialAd> {
public:
    LocalInterstitialAd(LocalAdNetwork& network, std::string unitId)
        : core_(network, AdKind::Interstitial, std::move(unitId)) {}

    // shared_from_this needs a std::shared_ptr that already owns the ad; without one it throws
    // std::bad_weak_ptr, here and in Show.
    void LoadAd(const AdRequest&) override { core_.Load(shared_from_this()); }
    void Show() override { core_.Show(shared_from_this()); }
    void Destroy() override { core_.Destroy(); }
    const std::string& UnitId() const override { return core_.UnitId(); }
    bool IsLoaded() const override { return core_.IsLoaded(); }

private:
    LocalFullScreenAd core_;
};

}  // namespace engine
