#pragma once
#include <memory>
#include <string>

#include "engine/platform/AppOpenAd.h"
#include "engine/platform/LocalFullScreenAd.h"

namespace engine {

/// The local network's app-open ad: see LocalAdNetwork::LoadAppOpenAd.
class LocalAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<LocalAppOpenAd> {
public:
    LocalAppOpenAd(LocalAdNetwork& network, std::string unitId)
        : core_(network, AdKind::AppOpen, std::move(unitId)) {}

    /// Loads on behalf of the network, which hands the ad out only once it has filled.
    void Load(LocalFullScreenAd::LoadOutcome onOutcome) { core_.Load(shared_from_this(), std::move(onOutcome)); }
    void Show() override { core_.Show(shared_from_this()); }
    void Destroy() override { core_.Destroy(); }
    const std::string& UnitId() const override { return core_.UnitId(); }
    bool IsLoaded() const override { return core_.IsLoaded(); }

private:
    LocalFullScreenAd core_;
};

}  // namespace engine
