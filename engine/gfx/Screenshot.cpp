/*
 * Reads a rectangle of the framebuffer into memory and writes pictures out as PNG files. GL hands
 * rows over from the bottom, so ReadPixels turns them over, and WritePng takes them top first,
 * tightly packed at four bytes a pixel.
 */
#include "engine/gfx/Screenshot.h"

#include <algorithm>

#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/gfx/GlApi.h"

namespace engine {

Picture ReadPixels(const Viewport& viewport) {
    Picture picture;
    picture.width = std::max(viewport.width, 0);
    picture.height = std::max(viewport.height, 0);
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(picture.height));
    // With an alignment of 8, a 3-pixel row of 12 bytes would be padded to 16 and overrun the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    for (int y = 0; y < picture.height; ++y) {
        // With a height of 3, row 0 comes from row 2.
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(picture.height - 1 - y)), row,
                    picture.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    return picture;
}

bool WritePng(const std::string& path, const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        !stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine
