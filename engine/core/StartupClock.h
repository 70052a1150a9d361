#pragma once
#include <cstdint>
#include <optional>

namespace engine {

/// The stages of a measured launch: once started with the launcher's clock reading, every
/// Mark prints "startup: <stage> <ms> ms" on standard output, counted from the launch, so
/// that the start-up benchmark can say where the time before the first frame goes. Not
/// started (a player's launch), Mark costs one load and prints nothing. Used on the main
/// thread only.
class StartupClock {
public:
    /// CLOCK_MONOTONIC in nanoseconds when the process was launched, as the launcher
    /// read it just before starting it.
    static void Start(std::int64_t launchedAtNanoseconds);
    static bool Started();
    /// Milliseconds since the launch; 0 when not started.
    static double Milliseconds();
    /// Prints the stage just finished, when started.
    static void Mark(const char* stage);
    /// The launch time held in PIZZERIA_LAUNCHED_AT (nanoseconds of CLOCK_MONOTONIC), if
    /// the environment has a valid one.
    static std::optional<std::int64_t> FromEnvironment();
};

}  // namespace engine
