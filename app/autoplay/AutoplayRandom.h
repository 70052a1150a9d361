#pragma once
#include <cstdint>

/// The autoplay's own seeded generator (splitmix64). The game's shared engine::Random must
/// not be drawn from here: every draw would shift the game's own random choices, and a run
/// with the autoplay could then not be replayed from its finger alone.
class AutoplayRandom {
public:
    explicit AutoplayRandom(std::uint64_t seed) : state_(seed) {}

    /// Raw 64 random bits.
    std::uint64_t Next();
    /// Uniform float in [0, 1).
    float Value();

private:
    std::uint64_t state_;
};
