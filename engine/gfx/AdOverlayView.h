#pragma once
#include <glm/vec2.hpp>

#include "engine/gfx/UiDrawList.h"
#include "engine/platform/AdOverlay.h"
#include "engine/ui/Rect.h"

namespace engine {

/// Where the ad overlay's controls are on screen this frame, for the window to route the
/// pointer: while a full-screen ad shows, every press belongs to the ad, and one on the
/// close control calls AdOverlay::Close.
struct AdOverlayLayout {
    bool fullScreen = false;
    bool closeOffered = false;
    /// The close control in screen pixels (origin bottom-left); empty while not offered.
    Rect closeButton;
};

class PictureBook;

/// Appends what the local ad network has on screen to `out`, over everything else: the
/// banner strip (320 x 50 density-independent pixels, a 360 dp wide screen assumed) and a
/// full-screen ad as a card with its countdown and close control. With the house ad of
/// `pictures` they show the game's own advertisement, marked "Ad"; without it, the ad's
/// kind and unit as a test network's placeholder.
AdOverlayLayout DrawAdOverlay(const AdOverlay& overlay, const glm::vec2& screenSize, UiDrawList& out,
                              const PictureBook* pictures = nullptr);

}  // namespace engine
