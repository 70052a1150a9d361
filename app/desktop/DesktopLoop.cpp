#include "DesktopLoop.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/gfx/GlApi.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Screenshot.h"
#include "engine/platform/AdOverlay.h"
#include "engine/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values, double quantile = 0.5) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(quantile * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Moves window events into the world, or into the ad while one covers the screen.
class PointerRouter {
public:
    void Route(DesktopWindow& window, const engine::Viewport& viewport, const engine::Renderer& renderer,
               engine::World& world, engine::AdOverlay& ads) {
        const glm::vec2 origin(static_cast<float>(viewport.x), static_cast<float>(viewport.y));
        const glm::vec2 size(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
        engine::Pointer& pointer = world.GetPointer();
        if (ads.IsShowing() && worldHeld_) {
            // The ad came up under a held finger: the game sees it lifted where it was.
            pointer.Release(last_);
            worldHeld_ = false;
        }
        for (const DesktopWindow::PointerEvent& event : window.TakePointerEvents()) {
            const glm::vec2 at = glm::clamp(event.position - origin, glm::vec2(0.0f), size);
            const bool inside = event.position.x >= origin.x && event.position.x <= origin.x + size.x;
            if (ads.IsShowing()) {
                const engine::AdOverlayLayout& layout = renderer.AdLayout();
                if (event.kind == DesktopWindow::PointerEvent::Kind::Press && layout.closeOffered &&
                    layout.closeButton.Contains(at))
                    ads.Close();
                continue;
            }
            last_ = at;
            switch (event.kind) {
                case DesktopWindow::PointerEvent::Kind::Press:
                    // Presses on the side bars of a wide window miss the game.
                    if (!inside) break;
                    pointer.Press(at);
                    worldHeld_ = true;
                    break;
                case DesktopWindow::PointerEvent::Kind::Move:
                    if (worldHeld_) pointer.Move(at);
                    break;
                case DesktopWindow::PointerEvent::Kind::Release:
                    if (worldHeld_) pointer.Release(at);
                    worldHeld_ = false;
                    break;
            }
        }
    }

private:
    bool worldHeld_ = false;
    glm::vec2 last_{0.0f};
};

}  // namespace

LoopReport RunDesktopLoop(DesktopWindow& window, engine::Renderer& renderer, engine::World& world, engine::AdOverlay& ads,
                          const LoopSettings& settings) {
    LoopReport report;
    std::vector<double> frameMs;
    std::vector<double> prepareMs;
    std::vector<double> submitMs;
    std::vector<double> stepMs;
    PointerRouter router;
    auto previous = Clock::now();
    double delta = settings.fixedDelta > 0.0 ? settings.fixedDelta : 1.0 / 60.0;
    for (int frame = 0;; ++frame) {
        window.PollEvents();
        if (window.ShouldClose()) break;
        const engine::Viewport viewport = window.GameViewport();
        if (viewport.width <= 0 || viewport.height <= 0) {
            // Minimised: nothing to draw into; the game waits, without stepping, for the
            // window to come back.
            window.WaitEvents(0.1);
            previous = Clock::now();
            continue;
        }
        world.SetScreenSize({static_cast<float>(viewport.width), static_cast<float>(viewport.height)});
        if (const auto focus = window.TakeFocusChange()) world.SetFocus(*focus);
        router.Route(window, viewport, renderer, world, ads);
        const FrameCall call = settings.beforeFrame ? settings.beforeFrame(frame) : FrameCall::Go;
        if (call == FrameCall::Stop) break;

        const auto stepStart = Clock::now();
        world.Step(delta);
        stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count());
        if (viewport.width < window.FramebufferSize().x) {
            // The bars beside the portrait column of a wide window.
            glClearColor(0.12f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        renderer.Render(world, &ads, viewport);
        prepareMs.push_back(renderer.LastFrame().prepareMilliseconds);
        submitMs.push_back(renderer.LastFrame().submitMilliseconds);
        ++report.frames;

        if (settings.framePicture) {
            if (const std::string path = settings.framePicture(); !path.empty() && !engine::WritePng(path, engine::ReadPixels(viewport)))
                report.screenshotFailed = true;
        }
        if (call == FrameCall::Last && !settings.screenshotPath.empty())
            report.screenshotFailed = !engine::WritePng(settings.screenshotPath, engine::ReadPixels(viewport));
        window.SwapBuffers();

        const auto now = Clock::now();
        const double measured = std::chrono::duration<double>(now - previous).count();
        previous = now;
        frameMs.push_back(measured * 1000.0);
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
