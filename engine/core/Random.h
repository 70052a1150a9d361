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

/// A generator of its own for what only shows (the letters of a scrambled text...), of the
/// same kind as Random and re-seeded with it: drawing from it never shifts the game's
/// sequence, so how long a purely visual effect runs cannot change play.
class VisualRandom {
public:
    /// Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
};

}  // namespace engine
