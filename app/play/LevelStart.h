#pragma once
#include <string>

#include "Finger.h"

class GameSession;

/// Chooses a level on the level selection and taps to play, one frame at a time, with
/// the finger a player would use: level 2 still locked is bought with a first press and
/// loaded with the next. Used by the window and the headless runs alike.
class LevelStart {
public:
    /// Game time the start may take before it gives up, in frames.
    static constexpr int TimeoutFrames = 1800;

    LevelStart(GameSession& session, int level) : session_(session), level_(level) {}

    /// Called before each frame until Done() or Failed(): taps what the screen offers.
    void Advance(Finger& finger);
    bool Done() const { return stage_ == Stage::Playing; }
    /// The level could not be started (logged): not offered, locked and unaffordable, or
    /// its load did not finish.
    bool Failed() const { return failed_; }

private:
    enum class Stage { Choose, Load, TapToPlay, Playing };

    void Fail(const std::string& why);

    GameSession& session_;
    int level_;
    Stage stage_ = Stage::Choose;
    int frames_ = 0;
    int waitFrames_ = 0;
    bool failed_ = false;
};
