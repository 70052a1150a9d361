#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Rect.h"

namespace engine {
class World;
}

/// What of the screen shows the level during play, in screen pixels (origin bottom-left):
/// the screen less the top bar (the home button, the money panel and the settings button)
/// and the banner strip along the bottom, and the gameplay screen's buttons, which hide
/// whatever lies under them. Level layouts and cameras are checked against it, and
/// headless runs time the chef outside it.
class PlayView {
public:
    /// The view of the screens manager's gameplay screen at the world's screen size; the
    /// whole screen less the banner when there is no screens manager.
    static PlayView Of(const engine::World& world);

    /// Where the level is seen.
    const engine::Rect& Area() const { return area_; }
    /// Every button of the gameplay screen, those hidden for now included (the bonus
    /// button shows whenever a rewarded ad is ready).
    const std::vector<engine::Rect>& Buttons() const { return buttons_; }
    /// Whether a screen point is in the area and under no button.
    bool SeesClearly(const glm::vec2& pixel) const;

    /// Height of the banner strip: the standard banner of 50 density-independent pixels on
    /// a screen taken as 360 of them wide, as the ad overlay draws it.
    static float BannerHeight(const glm::vec2& screen) { return screen.x * 50.0f / 360.0f; }

private:
    engine::Rect area_;
    std::vector<engine::Rect> buttons_;
};
