#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "PointerEvent.h"
#include "engine/gfx/AdOverlayView.h"
#include "engine/gfx/Renderer.h"

namespace engine {
class AdOverlay;
class World;
}  // namespace engine

/// Moves pointer events into the world, or into the ad while one covers the screen: a
/// press on the ad's close control closes it, and a finger held when an ad comes up is
/// lifted for the game where it was. Presses on the bars beside the portrait column miss
/// the game; a drag that started inside goes on outside, clamped to the column.
class PointerRouter {
public:
    /// `events` in framebuffer pixels; `viewport` is the game's column in it; `adLayout`
    /// is where the last frame drew the ad's close control.
    void Route(const std::vector<PointerEvent>& events, const engine::Viewport& viewport,
               const engine::AdOverlayLayout& adLayout, engine::World& world, engine::AdOverlay& ads);

private:
    bool worldHeld_ = false;
    glm::vec2 last_{0.0f};
};
