#pragma once
#include <cstdint>

namespace engine {

/// The engine-wide seedable generator (xoshiro128**). Written out here rather than taken
/// from <random> because the standard distributions differ between libstdc++ and libc++,
/// and a seed must replay the same run on the desktop and in the browser. Each thread has
/// its own generator, seeded apart, so that games playing at once on threads of their own
/// each replay their own seed.
class Random {
public:
    /// Re-seeds the shared generator; the same seed gives the same sequence everywhere.
    static void Seed(std::uint64_t seed);
    /// Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform float in [0, 1].
    static float Value();
    /// Raw 32 random bits.
    static std::uint32_t Next();

    struct State {
        std::uint32_t s[4];
    };
    /// The whole generator state, for replays and reports that must resume a sequence.
    static State Save();
    static void Restore(const State& state);
};

}  // namespace engine
