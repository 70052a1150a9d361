#pragma once
#include <deque>

#include <glm/vec2.hpp>

namespace engine {

/// The primary pointer (first touch or left mouse button) as the game reads it: whether
/// it went down or up this frame, whether it is held, and where it is. Screen pixels with
/// the origin at the bottom left, y up. The window, the headless runner and tests feed it
/// with Press/Move/Release at any time; World::Step latches what arrived since the last
/// frame at the start of each frame.
class Pointer {
public:
    void Press(const glm::vec2& position);
    void Move(const glm::vec2& position);
    void Release(const glm::vec2& position);

    bool WentDown() const { return wentDown_; }
    bool WentUp() const { return wentUp_; }
    /// Held this frame (true in the frame it went down, false in the frame it went up).
    bool Held() const { return held_; }
    const glm::vec2& Position() const { return position_; }

    /// Applies the queued input for one frame. A press and release that both arrived
    /// since the last frame are spread over two frames so neither edge is lost.
    void Latch();

private:
    enum class Kind { Press, Move, Release };
    struct Sample {
        Kind kind;
        glm::vec2 position;
    };

    std::deque<Sample> queue_;
    bool held_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    glm::vec2 position_{0.0f};
};

}  // namespace engine
