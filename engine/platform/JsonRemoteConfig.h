#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/RemoteConfig.h"

namespace engine {

/// The embedded remote configuration service. It fetches a JSON object of key to value
/// from `settings.url`: a file:// document (the bundled default) read on the main thread,
/// or an http(s):// one fetched on a worker thread within the timeout and size limit. A
/// failed fetch (unreadable, non-2xx, timeout, too large, not a JSON object) is logged and
/// changes no value; a single value of the wrong type or out of its range is logged and
/// keeps the value its key had, while the rest of the document applies. Activated values are kept in `cachePath`, and a
/// new service starts from them.
class JsonRemoteConfig final : public RemoteConfig {
public:
    /// `queue` must outlive the service. Reads the cache file at once.
    JsonRemoteConfig(MainThreadQueue& queue, RemoteConfigSettings settings);
    /// Abandons fetches in flight; their continuations never run.
    ~JsonRemoteConfig() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) override;
    void SetDefaults(RemoteValues defaults, std::function<void()> onDone) override;
    void SetRanges(RemoteRanges ranges) override;
    void Fetch(double cacheExpirationSeconds, std::function<void(FetchOutcome)> onDone) override;
    void Activate(std::function<void(bool changed)> onDone) override;
    RemoteValue GetValue(const std::string& key) const override;
    FetchInfo Info() const override;

private:
    using TimePoint = std::chrono::system_clock::time_point;
    struct Fetched {
        RemoteValues values;
        TimePoint time;
    };
    void StartFetch(std::function<void(FetchOutcome)> onDone);
    void Complete(const std::string& body, const std::string& error, std::function<void(FetchOutcome)> onDone);
    void Deliver(std::function<void()> work);
    std::function<void()> Guard(std::function<void()> work) const;

    MainThreadQueue& queue_;
    RemoteConfigSettings settings_;
    RemoteValues defaults_;
    RemoteRanges ranges_;
    RemoteValues active_;
    std::optional<Fetched> fetched_;
    std::optional<TimePoint> lastSuccess_;
    std::optional<TimePoint> lastAttempt_;
    FetchInfo info_;
    int inFlight_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Last, so that it is destroyed first: its workers are joined while the rest still lives.
    HttpClient http_;
};

}  // namespace engine
