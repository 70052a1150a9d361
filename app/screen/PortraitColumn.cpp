#include "PortraitColumn.h"

engine::Viewport PortraitColumn(glm::ivec2 size) {
    engine::Viewport viewport{0, 0, size.x, size.y};
    const int portraitWidth = static_cast<int>(static_cast<float>(size.y) * PortraitAspect + 0.5f);
    if (size.x > portraitWidth) {
        viewport.width = portraitWidth;
        viewport.x = (size.x - portraitWidth) / 2;
    }
    return viewport;
}
