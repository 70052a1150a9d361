/*
 * Scrambles a stepped 64-bit counter into repeatable draws.
 */
#include "AutoplayRandom.h"

std::uint64_t AutoplayRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps 24 bits, which a float holds exactly, so rounding never yields 1.
float AutoplayRandom::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
