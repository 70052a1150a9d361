#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "app/screen/ScreenFrame.h"

/// The page's canvas as the game's screen: its drawing buffer follows the CSS size times
/// devicePixelRatio, capped so that the portrait column never holds more pixels than the
/// 1080 x 1920 the game is laid out for (a dpr-3 phone would otherwise draw nine times
/// the pixels of a dpr-1 one for no visible gain). Gathers the first finger of a touch
/// screen or the left mouse button as the primary pointer, and tells when the page is
/// hidden or shown. Pointer positions come out in drawing-buffer pixels, origin at the
/// bottom left. One per page; its callbacks are html5.h's, on the main thread.
class BrowserScreen {
public:
    /// The largest portrait column drawn, pixels.
    static constexpr glm::vec2 MaxColumn{1080.0f, 1920.0f};

    /// Listens on the canvas matched by `selector` ("#canvas"). `onVisibility` is called
    /// with false when the page is hidden (another tab, the phone locked, the page left)
    /// and true when it shows again.
    BrowserScreen(const char* selector, std::function<void(bool visible)> onVisibility);
    BrowserScreen(const BrowserScreen&) = delete;
    BrowserScreen& operator=(const BrowserScreen&) = delete;

    /// Sizes the drawing buffer to the canvas as it is laid out now, then hands over what
    /// happened since the last call.
    ScreenInput TakeInput();
    /// Drawing-buffer pixels per CSS pixel.
    double Scale() const { return scale_; }
    glm::ivec2 Framebuffer() const { return framebuffer_; }

    // The html5.h callbacks' entry points.
    void Press(glm::vec2 css);
    void Move(glm::vec2 css);
    void Release(glm::vec2 css);
    void Visibility(bool visible);

    /// Touch identifier of the finger that steers, if one is down.
    std::optional<long> finger;
    bool mouseHeld = false;

private:
    glm::vec2 ToBuffer(glm::vec2 css) const;

    const char* selector_;
    std::function<void(bool)> onVisibility_;
    std::vector<PointerEvent> pointer_;
    std::optional<bool> focus_;
    glm::vec2 css_{0.0f};
    glm::ivec2 framebuffer_{0};
    double scale_ = 1.0;
    glm::vec2 lastCss_{0.0f};
};
