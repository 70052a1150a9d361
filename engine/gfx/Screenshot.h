#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine {

/// A picture in memory: RGBA, 8 bits a channel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Reads `viewport` of the bound framebuffer (call before the buffer swap).
Picture ReadPixels(const Viewport& viewport);

/// Writes a PNG file; false, with a log line, when it cannot be written.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace engine
