#pragma once

namespace engine {

/// A rectangle of the framebuffer in pixels, origin bottom-left.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}  // namespace engine
