#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "PointerEvent.h"
#include "PointerRouter.h"
#include "engine/gfx/Renderer.h"

namespace engine {
class AdOverlay;
class World;
}  // namespace engine

/// What a frame hook tells the loop: go on, make this the last frame, or stop before
/// stepping this one.
enum class FrameCall { Go, Last, Stop };

/// What the screen reported since the last frame.
struct ScreenInput {
    /// The drawing buffer, pixels.
    glm::ivec2 framebuffer{0};
    /// Oldest first, in framebuffer pixels (origin bottom left).
    std::vector<PointerEvent> pointer;
    /// The last focus change, if any (true: gained).
    std::optional<bool> focus;
};

/// One frame of the game on a screen, the same in the desktop window and in the browser:
/// sizes the world's screen to the portrait column, hands the world the focus change and
/// the pointer (through PointerRouter), lets the hook add its own input, steps the world,
/// clears the bars beside the column and draws. The caller swaps or presents.
class ScreenFrame {
public:
    ScreenFrame(engine::Renderer& renderer, engine::World& world, engine::AdOverlay& ads)
        : renderer_(renderer), world_(world), ads_(ads) {}

    /// Runs one frame of `deltaSeconds`; `beforeStep`, when given, runs after the input
    /// is in and before the step. Nothing is stepped or drawn when it says Stop or when
    /// the framebuffer is empty (a minimised window).
    FrameCall Run(const ScreenInput& input, double deltaSeconds, const std::function<FrameCall()>& beforeStep = {});

    /// The game's column in the framebuffer of the last frame.
    const engine::Viewport& Viewport() const { return viewport_; }
    /// World::Step of the last frame drawn, milliseconds.
    double StepMilliseconds() const { return stepMilliseconds_; }

private:
    engine::Renderer& renderer_;
    engine::World& world_;
    engine::AdOverlay& ads_;
    PointerRouter router_;
    engine::Viewport viewport_{};
    double stepMilliseconds_ = 0.0;
};
