#include "engine/core/Random.h"

namespace engine {
namespace {

// splitmix64 spreads even tiny seeds (0, 1, 2) over the whole state.
Random::State Expand(std::uint64_t seed) {
    Random::State state{};
    std::uint64_t x = seed;
    for (auto& word : state.s) {
        x += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        word = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
    }
    return state;
}

// An unseeded run is still reproducible: it starts from a fixed seed.
constexpr std::uint64_t DefaultSeed = 0x5eed5eedULL;
// The visual generator's seed differs from the game's so the two sequences do not repeat
// each other.
constexpr std::uint64_t VisualSeedOffset = 0x7669737561ULL;

// One generator of each per thread, so that games playing side by side on their own threads
// each replay their seed.
Random::State& Generator() {
    static thread_local Random::State state = Expand(DefaultSeed);
    return state;
}

Random::State& VisualGenerator() {
    static thread_local Random::State state = Expand(DefaultSeed + VisualSeedOffset);
    return state;
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint32_t Next(Random::State& state) {
    auto& s = state.s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Range(Random::State& state, int min, int max) {
    if (max <= min) return min;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased for spans that do not divide 2^32.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t draw;
    do {
        draw = Next(state);
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Generator() = Expand(seed);
    VisualGenerator() = Expand(seed + VisualSeedOffset);
}

std::uint32_t Random::Next() { return engine::Next(Generator()); }

int Random::Range(int min, int max) { return engine::Range(Generator(), min, max); }

int VisualRandom::Range(int min, int max) { return engine::Range(VisualGenerator(), min, max); }

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random::State Random::Save() { return Generator(); }

void Random::Restore(const State& state) { Generator() = state; }

}  // namespace engine
