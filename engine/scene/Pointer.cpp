#include "engine/scene/Pointer.h"

namespace engine {

void Pointer::Press(const glm::vec2& position) { queue_.push_back({Kind::Press, position}); }

void Pointer::Move(const glm::vec2& position) { queue_.push_back({Kind::Move, position}); }

void Pointer::Release(const glm::vec2& position) { queue_.push_back({Kind::Release, position}); }

void Pointer::Latch() {
    wentDown_ = false;
    wentUp_ = false;
    while (!queue_.empty()) {
        const Sample sample = queue_.front();
        const bool isEdge = (sample.kind == Kind::Press && !held_) || (sample.kind == Kind::Release && held_);
        // One edge per frame: a second one waits, so a quick tap still reads as down then up.
        if (isEdge && (wentDown_ || wentUp_)) break;
        queue_.pop_front();
        position_ = sample.position;
        if (sample.kind == Kind::Press && !held_) {
            held_ = true;
            wentDown_ = true;
        } else if (sample.kind == Kind::Release && held_) {
            held_ = false;
            wentUp_ = true;
        }
    }
}

}  // namespace engine
