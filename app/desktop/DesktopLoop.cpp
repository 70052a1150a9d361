/*
 * Drives the windowed game frame by frame and measures it. Each round polls the window, hands its
 * pointer events and focus change to a ScreenFrame, saves the pictures asked for, swaps, and takes
 * the wall time that may become the next step. The beforeFrame hook can end the loop before the
 * frame is counted or after it is shown. Timings are collected per frame and reduced to medians
 * once the loop ends.
 */
#include "DesktopLoop.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/screen/PortraitColumn.h"
#include "app/screen/ScreenFrame.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values, double quantile = 0.5) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(quantile * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

LoopReport RunDesktopLoop(DesktopWindow& window, engine::Renderer& renderer, engine::World& world, engine::AdOverlay& ads,
                          const LoopSettings& settings) {
    LoopReport report;
    std::vector<double> frameMs;
    std::vector<double> prepareMs;
    std::vector<double> submitMs;
    std::vector<double> stepMs;
    ScreenFrame screen(renderer, world, ads);
    auto previous = Clock::now();
    // Nothing has been measured before the first frame, so it steps by 1/60 s unless the step is
    // fixed.
    double delta = settings.fixedDelta > 0.0 ? settings.fixedDelta : 1.0 / 60.0;
    for (int frame = 0;; ++frame) {
        window.PollEvents();
        if (window.ShouldClose()) break;
        ScreenInput input;
        input.framebuffer = window.FramebufferSize();
        const engine::Viewport viewport = PortraitColumn(input.framebuffer);
        if (viewport.width <= 0 || viewport.height <= 0) {
            // Minimised: nothing to draw into; the game waits, without stepping, for the
            // window to come back.
            window.WaitEvents(0.1);
            // Leaves the time spent minimised out of the next measured frame.
            previous = Clock::now();
            continue;
        }
        // Taken only after the size check, so input that arrives while minimised stays queued for
        // the next drawn frame.
        input.pointer = window.TakePointerEvents();
        input.focus = window.TakeFocusChange();
        const FrameCall call = screen.Run(input, delta, [&] {
            return settings.beforeFrame ? settings.beforeFrame(frame) : FrameCall::Go;
        });
        if (call == FrameCall::Stop) break;
        stepMs.push_back(screen.StepMilliseconds());
        prepareMs.push_back(renderer.LastFrame().prepareMilliseconds);
        submitMs.push_back(renderer.LastFrame().submitMilliseconds);
        ++report.frames;

        // Pixels are read before the swap, since the back buffer's content is undefined after it.
        if (settings.framePicture) {
            if (const std::string path = settings.framePicture(); !path.empty() && !engine::WritePng(path, engine::ReadPixels(viewport)))
                report.screenshotFailed = true;
        }
        if (call == FrameCall::Last && !settings.screenshotPath.empty())
            report.screenshotFailed = !engine::WritePng(settings.screenshotPath, engine::ReadPixels(viewport));
        window.SwapBuffers();
        if (settings.afterFrame) {
            // The frame counts as drawn once the GL has finished it, not when it was queued.
            glFinish();
            settings.afterFrame(frame);
        }

        const auto now = Clock::now();
        const double measured = std::chrono::duration<double>(now - previous).count();
        previous = now;
        frameMs.push_back(measured * 1000.0);
        // A stall of 0.5 s steps the game by 0.1 s only, while frameMs records the full 500 ms.
        if (settings.fixedDelta <= 0.0) delta = std::clamp(measured, 0.0, MaxFrameDelta);
        if (call == FrameCall::Last) break;
    }
    report.medianFrameMs = Median(frameMs);
    report.slowFrameMs = Median(frameMs, 0.99);
    report.medianPrepareMs = Median(prepareMs);
    report.medianSubmitMs = Median(submitMs);
    report.medianStepMs = Median(stepMs);
    return report;
}
