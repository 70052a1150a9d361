#pragma once
#include <chrono>
#include <string>

namespace engine {

/// How the latest fetch went. The numbers are the ones the game branches on.
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };

/// Why the latest fetch failed; Unknown while it has not failed.
enum class FetchFailureReason { Unknown = 0, Throttled = 1, Error = 2 };

/// How a fetch call ended, as its continuation sees it. Completed: values were fetched
/// (or were fresh enough in the cache). Faulted: it failed or was throttled; FetchInfo
/// says which. Canceled: the service gave up on it (the embedded service never does; a
/// platform's own service may).
enum class FetchOutcome { Completed, Faulted, Canceled };

/// The remote configuration service's account of its fetches. Times are wall-clock.
struct FetchInfo {
    /// Pending before the first fetch of this run ends and while any fetch is in flight.
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Unknown;
    /// When throttled: the earliest time a fetch will be let through.
    std::chrono::system_clock::time_point throttledEndTime{};
    /// When the values last fetched successfully were fetched (kept across launches);
    /// the epoch if never.
    std::chrono::system_clock::time_point fetchTime{};
};

/// A time as "YYYY-MM-DD HH:MM:SS UTC", for log lines.
std::string FormatUtc(std::chrono::system_clock::time_point time);

}  // namespace engine
