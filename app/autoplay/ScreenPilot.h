#pragma once
#include <string>

namespace engine {
class Button;
class World;
}
class Finger;

/// The screens as a player handles them with a finger: closes those that get in the way
/// of play (settings, the next-level screen, a reward meter it did not open, the level
/// selection over a level), taps to play when a level waits for it, leaves the level
/// through the home button and starts it again when asked, and claims the reward meter
/// when asked, stopping the needle as near its rest as a tap can.
class ScreenPilot {
public:
    /// Leave the level being played through the home button and start it again.
    void RestartLevel();
    /// Open the reward meter, stop the needle near its middle and claim the reward.
    void ClaimMeter();
    /// A restart or a meter claim is under way.
    bool Busy() const { return stage_ != Stage::None; }

    /// Before each frame. True when the screens want the finger this frame: the chef must
    /// not be walked meanwhile (a finger that is down is left alone until it comes up).
    bool Advance(engine::World& world, Finger& finger);
    /// What the screens are being made to do, for the progress lines.
    const std::string& Doing() const { return doing_; }

    /// Taps `button` at the middle of its rectangle if a press there would reach it and it
    /// can be pressed now; false otherwise (the finger must be up).
    static bool Tap(const engine::World& world, Finger& finger, const engine::Button* button);

private:
    enum class Stage { None, LeaveLevel, ChooseLevel, TapToPlay, OpenMeter, AimNeedle };

    void Enter(Stage stage, std::string doing);
    bool ClearTheWay(engine::World& world, Finger& finger);
    bool AimNeedle(const engine::World& world, Finger& finger);
    /// Taps the close button of the upgrade dialog on screen; false when none shows.
    static bool CloseDialog(const engine::World& world, Finger& finger);

    Stage stage_ = Stage::None;
    std::string doing_;
    int level_ = 1;
    int stageFrames_ = 0;
    int waitFrames_ = 0;
    bool tapped_ = false;
    bool haveNeedle_ = false;
    float lastNeedle_ = 0.0f;
};
