#pragma once
#include <glm/vec2.hpp>

#include "engine/gfx/Renderer.h"

/// Portrait phones are 9:16 or taller.
constexpr float PortraitAspect = 9.0f / 16.0f;

/// Where the game is drawn in a framebuffer of `size` pixels: the whole of it while it is
/// at least as tall as a 9:16 portrait screen, else a 9:16 column in its middle, so that
/// a wide window or a tablet keeps the portrait layout.
engine::Viewport PortraitColumn(glm::ivec2 size);

/// The drawing buffer for a screen of `css` CSS pixels at `devicePixelRatio`: as sharp as
/// the screen, but with no more than `maxColumn` pixels in the portrait column (a dpr-3
/// phone would otherwise draw nine times the pixels of a dpr-1 one for little to see).
/// `scale` receives the buffer pixels per CSS pixel.
glm::ivec2 CappedDrawingBuffer(glm::vec2 css, double devicePixelRatio, glm::vec2 maxColumn, double& scale);
