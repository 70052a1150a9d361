#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/AdTypes.h"
#include "engine/platform/BannerView.h"

namespace engine {

class LocalAdNetwork;

/// The local network's banner: a strip in the AdOverlay while it is loaded and shown.
/// A failed reload keeps a banner that loaded before on screen, as a real network does.
class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    /// Registers the strip (hidden) with the network's overlay.
    LocalBannerView(LocalAdNetwork& network, std::string unitId, AdSize size, AdPosition position);
    ~LocalBannerView() override;

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Destroy() override;
    const std::string& UnitId() const override { return unitId_; }
    bool IsLoaded() const override { return loaded_; }

private:
    void UpdateVisibility();

    LocalAdNetwork& network_;
    // A banner held only by a pending load may be released after the network is gone.
    std::weak_ptr<const int> networkAlive_;
    std::string unitId_;
    std::uint64_t slot_;
    bool loading_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
