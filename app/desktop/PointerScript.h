#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Pointer;
}

/// A scripted primary pointer, for screenshots and tests: steps at frame numbers counted
/// from the script's start, positions as fractions of the screen (0..1, origin bottom-left).
///
///   "0 press 0.5 0.5; 1-30 move 0.5 0.8; 31 release 0.5 0.8"
///
/// presses at the middle, slides up over frames 1 to 30 (a range moves in even steps from
/// where the pointer was) and lets go. Steps are separated by ';' and go in frame order.
class PointerScript {
public:
    /// Parses `text`; false, with `error` saying what is wrong, for a malformed script.
    static bool Parse(const std::string& text, PointerScript& out, std::string& error);

    /// Feeds `pointer` what the script does at `frame` on a screen of `screen` pixels.
    void Apply(int frame, const glm::vec2& screen, engine::Pointer& pointer);
    /// The frame after the last step; 0 for an empty script.
    int Length() const;
    bool Empty() const { return steps_.empty(); }

private:
    struct Step {
        enum class Kind { Press, Move, Release };
        Kind kind;
        int first;
        int last;
        glm::vec2 to;
    };
    std::vector<Step> steps_;
    glm::vec2 at_{0.5f};
    // Where a range move started, taken at its first frame.
    glm::vec2 from_{0.5f};
};
