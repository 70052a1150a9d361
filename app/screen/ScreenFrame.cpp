/*
 * Runs one frame in a fixed order. The viewport comes first because the world's size, the router
 * and the renderer all use it, and the hook comes after the input so that it acts on top of it.
 * The ad layout given to the router dates from an earlier drawing, which is what the player saw
 * when pressing.
 */
#include "ScreenFrame.h"

#include <chrono>

#include "PortraitColumn.h"
#include "engine/gfx/GlApi.h"
#include "engine/scene/World.h"

FrameCall ScreenFrame::Run(const ScreenInput& input, double deltaSeconds, const std::function<FrameCall()>& beforeStep) {
    viewport_ = PortraitColumn(input.framebuffer);
    if (viewport_.width <= 0 || viewport_.height <= 0) return FrameCall::Go;
    world_.SetScreenSize({static_cast<float>(viewport_.width), static_cast<float>(viewport_.height)});
    if (input.focus) world_.SetFocus(*input.focus);
    router_.Route(input.pointer, viewport_, renderer_.AdLayout(), world_, ads_);
    const FrameCall call = beforeStep ? beforeStep() : FrameCall::Go;
    // Last is not caught here: that frame is still stepped and drawn, and the caller gets the
    // value back to end its loop.
    if (call == FrameCall::Stop) return call;

    const auto stepStart = std::chrono::steady_clock::now();
    world_.Step(deltaSeconds);
    stepMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
    if (viewport_.width < input.framebuffer.x) {
        // The bars beside the portrait column of a wide screen.
        glClearColor(0.12f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    renderer_.Render(world_, &ads_, viewport_);
    return call;
}
