/*
 * Values pass through three stages: a fetch parses a document into `fetched_`, Activate moves that
 * into `active_`, and GetValue looks in `active_` before `defaults_`. Callers' callbacks are
 * reached through the main-thread queue, so none runs inside the call that asked for it. Queued
 * work carries a weak reference to `alive_` and is dropped once the service is gone. Complete
 * parses against the defaults and ranges in force when the body arrives, so both should be set
 * before a fetch can finish.
 */
#include "engine/platform/JsonRemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigCache.h"
#include "engine/platform/RemoteConfigDocument.h"

namespace engine {
namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The URL without user information, query or fragment: those may carry keys or tokens,
// which have no place in a log.
std::string LoggableUrl(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = shown.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t at = shown.find('@', hostStart);
        // An '@' after the first '/' belongs to the path and stays. With no '/' at all, find
        // returns npos, which is larger than any index, so the user information is still removed.
        if (at != std::string::npos && at < shown.find('/', hostStart)) shown.erase(hostStart, at + 1 - hostStart);
    }
    return shown;
}

// Reads at most `limit` bytes; a longer file is an error rather than a truncated document.
bool ReadFile(const std::string& path, std::size_t limit, std::string& body, std::string& error) {
    // Opening a FIFO would block the main thread until a writer came; a device never ends.
    std::error_code failure;
    // A path that does not exist passes this test and is reported by the failed open below.
    if (std::filesystem::exists(path, failure) && !std::filesystem::is_regular_file(path, failure)) {
        error = path + " is not a regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // One byte beyond the limit is requested to tell a file that just fits from a longer one. With
    // a limit of 4, a 4-byte file gives a count of 4 and is accepted, while a 9-byte file gives 5
    // and is refused.
    body.resize(limit + 1);
    file.read(body.data(), static_cast<std::streamsize>(body.size()));
    body.resize(static_cast<std::size_t>(file.gcount()));
    if (body.size() > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        body.clear();
        return false;
    }
    return true;
}

}  // namespace

JsonRemoteConfig::JsonRemoteConfig(MainThreadQueue& queue, RemoteConfigSettings settings)
    : queue_(queue), settings_(std::move(settings)) {
    if (settings_.cachePath.empty()) return;
    // The stored fetch time also counts as the last success, so a new launch can answer a Fetch
    // from the cache while it is still fresh. The ranges are not known yet; SetRanges checks these
    // values later.
    if (auto cached = RemoteConfigCache::Load(settings_.cachePath)) {
        active_ = std::move(cached->values);
        lastSuccess_ = cached->fetchTime;
        info_.fetchTime = cached->fetchTime;
    }
}

JsonRemoteConfig::~JsonRemoteConfig() = default;

// The reference is tested when the work runs, not when it is wrapped, so work already queued at
// destruction is skipped too. That is what allows the wrapped lambdas to capture `this`.
std::function<void()> JsonRemoteConfig::Guard(std::function<void()> work) const {
    return [alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    };
}

void JsonRemoteConfig::Deliver(std::function<void()> work) { queue_.Post(Guard(std::move(work))); }

void JsonRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) {
    Deliver([this, onDone = std::move(onDone)] {
        if (onDone) onDone(settings_.dependencyStatus);
    });
}

// The new defaults replace the whole earlier set at once; only `onDone` waits for the queue. Each
// value is marked as Default whatever source it came with.
void JsonRemoteConfig::SetDefaults(RemoteValues defaults, std::function<void()> onDone) {
    defaults_.clear();
    for (auto& [key, value] : defaults) defaults_[key] = value.WithSource(RemoteValue::ValueSource::Default);
    Deliver([onDone = std::move(onDone)] {
        if (onDone) onDone();
    });
}

// The active values are written out as a document and parsed again, which applies the same range
// checks as a fetch. A key refused here loses its active value, so GetValue falls back to its
// default.
void JsonRemoteConfig::SetRanges(RemoteRanges ranges) {
    ranges_ = std::move(ranges);
    // An older launch may have activated what is refused now.
    const auto checked = RemoteConfigDocument::Parse(RemoteConfigDocument::Write(active_), {}, ranges_);
    for (const auto& skipped : checked.skipped) {
        Log::Warning("remote config: " + skipped.message + "; the cached value is dropped");
        active_.erase(skipped.key);
    }
}

void JsonRemoteConfig::Fetch(double cacheExpirationSeconds, std::function<void(FetchOutcome)> onDone) {
    const TimePoint now = std::chrono::system_clock::now();
    const auto seconds = [](double value) {
        return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(value));
    };
    // Freshness is tested before throttling, so a cached answer is given even within the minimum
    // interval. With an expiration of 3600 and a success 600 seconds ago, this completes without a
    // request; an expiration of zero or less skips the shortcut.
    if (cacheExpirationSeconds > 0 && lastSuccess_ && now - *lastSuccess_ < seconds(cacheExpirationSeconds)) {
        Deliver([this, onDone = std::move(onDone)] {
            // Tested when the work runs: while a real fetch is outstanding, the status has to stay
            // Pending.
            if (inFlight_ == 0) info_.lastFetchStatus = LastFetchStatus::Success;
            if (onDone) onDone(FetchOutcome::Completed);
        });
        return;
    }
    // The interval runs from the last attempt, whether it succeeded or not, and a throttled call
    // does not extend it. With an interval of 60 and an attempt at second 0, a call at 45 is
    // refused until 60 and a call at 60 goes ahead.
    if (settings_.minimumFetchInterval > 0 && lastAttempt_ &&
        now < *lastAttempt_ + seconds(settings_.minimumFetchInterval)) {
        const TimePoint until = *lastAttempt_ + seconds(settings_.minimumFetchInterval);
        Deliver([this, until, onDone = std::move(onDone)] {
            Log::Warning("remote config: fetch throttled until " + FormatUtc(until));
            if (inFlight_ == 0) info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            info_.throttledEndTime = until;
            if (onDone) onDone(FetchOutcome::Faulted);
        });
        return;
    }
    lastAttempt_ = now;
    StartFetch(std::move(onDone));
}

// Fetches may overlap, so they are counted. Each branch has to end in one call of Complete, or the
// count stays above zero and the status remains Pending.
void JsonRemoteConfig::StartFetch(std::function<void(FetchOutcome)> onDone) {
    ++inFlight_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    const std::string& url = settings_.url;
    if (StartsWith(url, "file://")) {
        Deliver([this, path = url.substr(7), onDone = std::move(onDone)]() mutable {
            std::string body;
            std::string error;
            ReadFile(path, settings_.sizeLimit, body, error);
            Complete(body, error, std::move(onDone));
        });
    } else if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
        // The worker only posts; everything else happens on the main thread.
        MainThreadQueue& queue = queue_;
        // The queue and this reference are captured separately so that the HTTP callback, which
        // may run on another thread, reads no member through `this`. The reference is tested only
        // in the posted work.
        auto alive = std::weak_ptr<int>(alive_);
        http_.Get(HttpRequest{url, settings_.fetchTimeout, settings_.sizeLimit},
                  [this, &queue, alive, onDone = std::move(onDone)](HttpResponse response) mutable {
                      queue.Post([this, alive, response = std::move(response), onDone = std::move(onDone)]() mutable {
                          if (alive.lock()) Complete(response.body, response.error, std::move(onDone));
                      });
                  });
    } else {
        Deliver([this, onDone = std::move(onDone)]() mutable {
            Complete("", "the URL is neither file://, http:// nor https://", std::move(onDone));
        });
    }
}

// An error from the transfer and one from parsing end up in the same `failure` text, which decides
// the status, the log line and the outcome given to the caller.
void JsonRemoteConfig::Complete(const std::string& body, const std::string& error,
                                std::function<void(FetchOutcome)> onDone) {
    --inFlight_;
    std::string failure = error;
    if (failure.empty()) {
        auto parsed = RemoteConfigDocument::Parse(body, defaults_, ranges_);
        if (parsed.ok) {
            for (const auto& skipped : parsed.skipped) {
                Log::Warning("remote config: " + skipped.message + "; keeping its previous value");
                // Activation replaces the active values: a refused key carries its old one over.
                if (const auto previous = active_.find(skipped.key); previous != active_.end()) {
                    // If speed is active as 5 and the new document has a refused speed and lives
                    // 3, the fetched set becomes speed 5 and lives 3.
                    parsed.values[skipped.key] = previous->second;
                }
            }
            const TimePoint now = std::chrono::system_clock::now();
            // A fetched set that was not activated yet is replaced, so Activate applies the latest
            // one.
            fetched_ = Fetched{std::move(parsed.values), now};
            lastSuccess_ = now;
            info_.fetchTime = now;
            info_.lastFetchStatus = LastFetchStatus::Success;
            Log::Info("remote config: fetched " + std::to_string(fetched_->values.size()) + " values from " +
                      LoggableUrl(settings_.url));
        } else {
            failure = parsed.error;
        }
    }
    if (!failure.empty()) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        Log::Warning("remote config: fetch from " + LoggableUrl(settings_.url) + " failed (" + failure +
                     "); the values stay as they are");
    }
    // This has to follow both outcomes above: the status stays Pending until the last overlapping
    // fetch ends, though each caller still gets its own result.
    if (inFlight_ > 0) info_.lastFetchStatus = LastFetchStatus::Pending;
    if (onDone) onDone(failure.empty() ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

// The check for a fetched set happens in the queued work, so a fetch completing ahead of it is
// included. With nothing fetched, `changed` is false and the active values stay.
void JsonRemoteConfig::Activate(std::function<void(bool changed)> onDone) {
    Deliver([this, onDone = std::move(onDone)] {
        bool changed = false;
        if (fetched_) {
            // Compared before the move below empties the fetched values.
            changed = fetched_->values != active_;
            active_ = std::move(fetched_->values);
            // Copied out because the reset destroys it; the reset also makes a second Activate
            // without a new fetch report no change.
            const TimePoint fetchTime = fetched_->time;
            fetched_.reset();
            if (!settings_.cachePath.empty()) RemoteConfigCache::Save(settings_.cachePath, {active_, fetchTime});
        }
        if (onDone) onDone(changed);
    });
}

// A key found in neither map yields a default-constructed value rather than an error.
RemoteValue JsonRemoteConfig::GetValue(const std::string& key) const {
    if (const auto found = active_.find(key); found != active_.end()) return found->second;
    if (const auto found = defaults_.find(key); found != defaults_.end()) return found->second;
    return RemoteValue();
}

FetchInfo JsonRemoteConfig::Info() const { return info_; }

}  // namespace engine
