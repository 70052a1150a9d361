#pragma once
#include <cstdint>

namespace engine {

/// The world's clocks, advanced once per frame by World::Step. Game time follows the time
/// scale; real time is the sum of the unscaled frame deltas (so headless runs at a fixed
/// delta stay deterministic even in "real" time). Seconds throughout.
struct Time {
    /// Fixed physics step: 50 Hz.
    static constexpr float FixedDeltaTime = 0.02f;

    double gameTime = 0.0;
    double realTime = 0.0;
    /// This frame's scaled delta (the fixed delta while fixed steps run).
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    /// The current frame's number, counting from 1; 0 before the first frame. Between
    /// frames it names the last one, so "the next frame" is always frameCount + 1.
    std::uint64_t frameCount = 0;
};

}  // namespace engine
