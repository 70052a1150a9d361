/*
 * Derives two sizes from the same 9:16 limit: the viewport the game is drawn in, and a buffer size
 * capped by its portrait column.
 */
#include "PortraitColumn.h"

#include <algorithm>
#include <cmath>

engine::Viewport PortraitColumn(glm::ivec2 size) {
    engine::Viewport viewport{0, 0, size.x, size.y};
    // Rounds to nearest: 1920 x 1000 gives 562.5 + 0.5, so a width of 563 starting at x 678.
    const int portraitWidth = static_cast<int>(static_cast<float>(size.y) * PortraitAspect + 0.5f);
    if (size.x > portraitWidth) {
        viewport.width = portraitWidth;
        viewport.x = (size.x - portraitWidth) / 2;
    }
    return viewport;
}

glm::ivec2 CappedDrawingBuffer(glm::vec2 css, double devicePixelRatio, glm::vec2 maxColumn, double& scale) {
    const glm::vec2 column(std::min(css.x, css.y * PortraitAspect), css.y);
    scale = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    if (column.x > 0.0f && column.y > 0.0f) {
        // Skipped for an empty screen, which would divide by zero.
        scale = std::min({scale, static_cast<double>(maxColumn.x / column.x), static_cast<double>(maxColumn.y / column.y)});
    }
    return {static_cast<int>(std::lround(css.x * scale)), static_cast<int>(std::lround(css.y * scale))};
}
