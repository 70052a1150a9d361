/*
 * Decodes an image file to RGBA and builds its mipmap chain on the CPU. Read passes the decoded
 * pixels to FromPixels, which keeps them as level 0 and appends HalfOf the last level until one is
 * 1 x 1. Input that cannot be used gives an atlas without levels.
 */
#include "engine/gfx/IconAtlas.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

IconAtlas::Level HalfOf(const IconAtlas::Level& above) {
    IconAtlas::Level level;
    level.width = std::max(1, above.width / 2);
    level.height = std::max(1, above.height / 2);
    level.rgba.resize(static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height) * 4);
    // The clamp matters once a side is down to 1: a 4 x 1 level reads row 1 as row 0 again.
    const auto at = [&above](int x, int y, int channel) {
        x = std::min(x, above.width - 1);
        y = std::min(y, above.height - 1);
        return static_cast<unsigned>(
            above.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(above.width) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(channel)]);
    };
    std::uint8_t* out = level.rgba.data();
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                // Adding 2 rounds to nearest: 1 + 1 + 0 + 0 gives 4 / 4 = 1, and four 255s give
                // 1022 / 4 = 255, which still fits a byte.
                const unsigned sum = at(2 * x, 2 * y, channel) + at(2 * x + 1, 2 * y, channel) +
                                     at(2 * x, 2 * y + 1, channel) + at(2 * x + 1, 2 * y + 1, channel);
                *out++ = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return level;
}

}  // namespace

IconAtlas IconAtlas::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    IconAtlas atlas;
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return atlas;
    atlas.levels_.push_back({width, height, std::move(rgba)});
    while (atlas.levels_.back().width > 1 || atlas.levels_.back().height > 1)
        atlas.levels_.push_back(HalfOf(atlas.levels_.back()));
    return atlas;
}

IconAtlas IconAtlas::Read(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 makes stb_image deliver RGBA whatever the file holds; an empty path skips the load
    // without a warning.
    stbi_uc* pixels = path.empty() ? nullptr : stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        if (!path.empty()) Log::Warning("pictures: cannot read the icon atlas " + path);
        return {};
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return FromPixels(width, height, std::move(rgba));
}

}  // namespace engine
