#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The icon image decoded with its whole mipmap chain, made on the CPU so that it can be
/// read on another thread while the window opens, and so that the upload needs no
/// glGenerateMipmap: the software driver builds the shaders behind that anew in every
/// process, a tenth of a second of a launch. Each level halves the one above (rounding
/// down, at least 1), each pixel the rounded mean of the 2 x 2 pixels above it (the edge
/// pixel repeated where an odd side has no pair), straight RGBA as the GL's own would.
class IconAtlas {
public:
    struct Level {
        int width = 0;
        int height = 0;
        /// RGBA, 8 bits a channel, rows from the top.
        std::vector<std::uint8_t> rgba;
    };

    /// The PNG at `path` with its chain; empty, with a warning logged, when it cannot be
    /// read (icons then draw blank).
    static IconAtlas Read(const std::string& path);
    /// The chain of an RGBA image of `width` x `height` pixels.
    static IconAtlas FromPixels(int width, int height, std::vector<std::uint8_t> rgba);

    bool Empty() const { return levels_.empty(); }
    /// Level 0 is the image itself, the last is 1 x 1.
    const std::vector<Level>& Levels() const { return levels_; }
    /// Lets the pixels go once they are on the GPU.
    void Release() { levels_ = {}; }

private:
    std::vector<Level> levels_;
};

}  // namespace engine
