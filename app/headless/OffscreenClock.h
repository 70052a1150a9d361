#pragma once

namespace engine {
class World;
}

/// Times how long the player could not see the chef: game time, while a level is played,
/// during which the chef's projected position lay outside the part of the screen that
/// shows the level (PlayView: the screen less the top bar and the banner).
class OffscreenClock {
public:
    /// Called after each frame of `frameSeconds` of game time.
    void AfterFrame(const engine::World& world, double frameSeconds);
    double Seconds() const { return seconds_; }

private:
    double seconds_ = 0.0;
};
