/*
 * Plays the game by feeding presses, moves and releases to the world's pointer and stepping the
 * session after each. Every method that lets time pass does so through Frame, so each frame is
 * timed and appended to the costs. A press and its release are put in separate frames so that the
 * world sees both.
 */
#include "ScriptedPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "GameSession.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"

void ScriptedPlayer::Frame() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    session_.Step(frameDelta_);
    costs_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
}

bool ScriptedPlayer::Tap(const engine::Button* button) {
    if (!button || !button->CanBePressed()) return false;
    const auto* rect = button->GetComponent<engine::UiRect>();
    if (!rect) return false;
    const glm::vec2 centre = rect->ScreenRect().Center();
    // Asks which button is hit at that point, so a covered button is not tapped by mistake.
    if (engine::UiInput::ButtonAt(session_.GetWorld(), centre) != button) return false;
    TapAt(centre);
    return true;
}

void ScriptedPlayer::TapAt(const glm::vec2& pixel) {
    engine::Pointer& pointer = session_.GetWorld().GetPointer();
    pointer.Press(pixel);
    Frame();
    pointer.Release(pixel);
    Frame();
}

void ScriptedPlayer::Drag(const glm::vec2& from, const glm::vec2& to, double seconds) {
    engine::Pointer& pointer = session_.GetWorld().GetPointer();
    pointer.Press(from);
    Frame();
    // Rounded, and at least one move: 0.5 s at 1/60 s makes 30 moves, the last exactly at the end
    // point.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / frameDelta_)));
    for (int i = 1; i <= frames; ++i) {
        pointer.Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        Frame();
    }
    pointer.Release(to);
    Frame();
}

bool ScriptedPlayer::WaitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const double end = session_.GetWorld().GetTime().gameTime + timeoutSeconds;
    while (!done()) {
        if (session_.GetWorld().GetTime().gameTime >= end) return false;
        Frame();
    }
    return true;
}
