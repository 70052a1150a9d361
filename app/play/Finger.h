#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Pointer;
}

/// One thing the player's finger did, in screen pixels (origin bottom left, y up).
struct PointerSample {
    enum class Kind : unsigned char { Press, Move, Release };
    Kind kind = Kind::Move;
    glm::vec2 at{0.0f};

    bool operator==(const PointerSample&) const = default;
};

/// The finger of a player that is not a person: whatever plays (the level start, the
/// autoplay, a replay) says what the finger does before a frame, and the runner hands it
/// to the world's pointer, the same pointer the mouse feeds, and records it. Nothing
/// that plays through a finger touches the game's state any other way.
class Finger {
public:
    void Press(const glm::vec2& at) {
        samples_.push_back({PointerSample::Kind::Press, at});
        down_ = true;
    }
    void Move(const glm::vec2& at) { samples_.push_back({PointerSample::Kind::Move, at}); }
    void Release(const glm::vec2& at) {
        samples_.push_back({PointerSample::Kind::Release, at});
        down_ = false;
    }
    /// Down and up at once: the pointer spreads them over this frame and the next.
    void Tap(const glm::vec2& at) {
        Press(at);
        Release(at);
    }
    /// Whether the finger is on the screen after what it did so far.
    bool IsDown() const { return down_; }

    /// What the finger did since the last hand-over, oldest first.
    const std::vector<PointerSample>& Samples() const { return samples_; }
    /// Feeds what the finger did to `pointer` and starts the next frame's list.
    void HandTo(engine::Pointer& pointer);

private:
    std::vector<PointerSample> samples_;
    bool down_ = false;
};
