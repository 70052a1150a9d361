#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/platform/DependencyStatus.h"
#include "engine/platform/FetchInfo.h"
#include "engine/scene/Component.h"

/// Fetches the ad unit identifiers and the interstitial pacing from the remote
/// configuration, copies the identifiers into the preference store two seconds after
/// start and then announces, once, that remote data is ready (the ad manager waits for it).
class RemoteData final : public engine::Component {
public:
    /// The latest created instance (no duplicate check).
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<RemoteData> Instance;

    // Remote configuration keys.
    std::string APP = "app";
    std::string OPEN = "open";
    std::string BANNER = "AD_Banner";
    std::string INTERSTITIAL = "AD_Interstitial";
    std::string REWARD = "AD_Rewarded";
    std::string INTERSTITIALCOUNTER = "InterstitialCounter";
    std::string ADX_BANNER = "Banner";
    std::string ADX_INTERSTITIAL = "Interstitial";
    std::string ADX_REWARD = "Rewarded";

    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
    /// The defaults have been registered with the service.
    bool isInitialized = false;
    /// Raised once, one frame after the identifiers reached the preference store.
    engine::Event OnRemoteDataInitializedEvent;

    /// The remote "InterstitialCounter" as a 64-bit integer (0 when missing).
    std::int64_t InterstitialCounter() const;
    /// The same value read as a double and narrowed to 32 bits.
    int InterstitialCounterFromDouble() const;
    /// Copies the eight identifier values into the preference store.
    void DisplayData();
    /// Starts a fetch that always goes to the source (cache expiry 0).
    void FetchDataAsync();

protected:
    void OnCreate() override;
    void OnFirstActive() override;

private:
    engine::Task InitializeRemoteConfig();
    void FetchComplete(engine::FetchOutcome outcome);
};
