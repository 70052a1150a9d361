#pragma once
#include <functional>
#include <string>

#include "DesktopWindow.h"

namespace engine {
class AdOverlay;
class Renderer;
class World;
}  // namespace engine

/// What the frame hook tells the loop: go on, make this the last frame (and write the
/// screenshot after it), or stop before stepping this one.
enum class FrameCall { Go, Last, Stop };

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
    /// and when to stop. Without one the loop runs until the window is closed.
    std::function<FrameCall(int frame)> beforeFrame;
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

/// Runs the game in `window`: each frame hands the pointer and focus changes to `world`
/// (or, while a full-screen ad shows, the pointer to `ads`: a press on its close control
/// closes it), sizes the world's screen to the portrait viewport, steps the world, draws
/// it with `renderer` and swaps. Returns when the window is closed or the hook says so.
LoopReport RunDesktopLoop(DesktopWindow& window, engine::Renderer& renderer, engine::World& world, engine::AdOverlay& ads,
                          const LoopSettings& settings);
