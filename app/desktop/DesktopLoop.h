#pragma once
#include <functional>
#include <string>

#include "DesktopWindow.h"
#include "app/screen/ScreenFrame.h"

namespace engine {
class AdOverlay;
class Renderer;
class World;
}  // namespace engine


/// How the window's frame loop runs.
struct LoopSettings {
    /// Game step per frame, seconds; 0 steps by the measured frame time (clamped to
    /// MaxFrameDelta, so that a stall does not leap the game forward).
    double fixedDelta = 0.0;
    /// A PNG of the frame the hook called the last is written here when not empty.
    std::string screenshotPath;
    /// Asked after each frame is drawn: where to keep a PNG of it as well (empty: nowhere).
    std::function<std::string()> framePicture;
    /// Called before each frame's step with the frame number (from 0): scripted input,
    /// and when to stop (Last writes the screenshot after that frame). Without one the loop runs until the window is closed.
    std::function<FrameCall(int frame)> beforeFrame;
    /// Called once the frame is on the screen (swapped and finished), when set.
    std::function<void(int frame)> afterFrame;
};

/// What a run of the loop measured.
struct LoopReport {
    int frames = 0;
    /// Wall time from one frame's start to the next (swap included), milliseconds.
    double medianFrameMs = 0.0;
    double slowFrameMs = 0.0;  ///< the 99th percentile
    /// The renderer's own CPU time per frame, medians: gathering, and GL submission.
    double medianPrepareMs = 0.0;
    double medianSubmitMs = 0.0;
    /// World::Step per frame, median, milliseconds.
    double medianStepMs = 0.0;
    bool screenshotFailed = false;
};

/// The longest game step one frame takes, seconds.
constexpr double MaxFrameDelta = 0.1;

/// Runs the game in `window`: each frame is a ScreenFrame of the window's input (the
/// pointer to `world`, or to `ads` while a full-screen ad shows), drawn with `renderer`,
/// then swapped. Returns when the window is closed or the hook says so.
LoopReport RunDesktopLoop(DesktopWindow& window, engine::Renderer& renderer, engine::World& world, engine::AdOverlay& ads,
                          const LoopSettings& settings);
