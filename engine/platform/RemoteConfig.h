#pragma once
#include <functional>
#include <string>

#include "engine/platform/DependencyStatus.h"
#include "engine/platform/FetchInfo.h"
#include "engine/platform/RemoteValue.h"

namespace engine {

/// The remote configuration service as the game uses it: defaults, fetched values that
/// take effect when activated, and typed reads. Every continuation runs on the main
/// thread (through the MainThreadQueue), never from inside the call that started it.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    /// Checks (and where it can, fixes) what the service needs on this platform;
    /// `onDone` gets the status, Available (0) when it can run.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) = 0;
    /// Replaces the defaults, which reads fall back to for keys without an activated value.
    /// They take effect at once; `onDone` runs once they are stored.
    virtual void SetDefaults(RemoteValues defaults, std::function<void()> onDone) = 0;
    /// Replaces the ranges that fetched numbers must lie in; a number outside is refused
    /// with a warning and the key keeps the value it had. Values already active that lie
    /// outside (an older launch's) are dropped, so their key reads its default.
    virtual void SetRanges(RemoteRanges ranges) = 0;
    /// Fetches the values, unless those fetched last are younger than
    /// `cacheExpirationSeconds` (0: always fetch). Fetched values wait for Activate.
    /// `onDone` gets the outcome; Info() then tells the details.
    virtual void Fetch(double cacheExpirationSeconds, std::function<void(FetchOutcome)> onDone) = 0;
    /// Makes the values fetched last the active ones; `onDone` gets whether anything
    /// changed (false when there was nothing new to activate).
    virtual void Activate(std::function<void(bool changed)> onDone) = 0;

    /// The activated value of `key`, else its default, else none (reads "", 0, false).
    virtual RemoteValue GetValue(const std::string& key) const = 0;
    /// The latest fetch's status, failure reason and times.
    virtual FetchInfo Info() const = 0;
};

}  // namespace engine
