#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Button;
}
class GameSession;

/// Plays through the screen as a player would: taps and drags fed to the world's
/// pointer, each frame advanced at a fixed delta. The headless runner's hands.
class ScriptedPlayer {
public:
    ScriptedPlayer(GameSession& session, double frameDelta) : session_(session), frameDelta_(frameDelta) {}

    /// Advances one frame and notes what it cost.
    void Frame();
    /// Taps the middle of the button's rectangle: down in one frame, up in the next.
    /// False, with nothing tapped, when there is no button, it cannot be pressed, or
    /// something in front of it would take the tap.
    bool Tap(const engine::Button* button);
    /// Taps a screen point (pixels, origin bottom-left).
    void TapAt(const glm::vec2& pixel);
    /// Puts a finger down at `from`, slides it to `to` over `seconds` of game time and
    /// lifts it there.
    void Drag(const glm::vec2& from, const glm::vec2& to, double seconds);
    /// Advances frames until `done` holds or `timeoutSeconds` of game time have passed;
    /// returns whether it holds.
    bool WaitUntil(const std::function<bool()>& done, double timeoutSeconds);

    /// CPU microseconds of every frame advanced so far.
    const std::vector<double>& FrameCosts() const { return costs_; }

private:
    GameSession& session_;
    double frameDelta_;
    std::vector<double> costs_;
};
