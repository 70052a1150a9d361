/*
 * Turns the browser's touch, mouse and visibility callbacks into pointer events and a focus change
 * that wait until TakeInput collects them. The callbacks decide which finger or button counts as
 * the pointer and pass its position to Press, Move and Release, which convert and queue it. The
 * conversion uses the canvas height stored by the latest TakeInput.
 */
#include "BrowserScreen.h"

#include <emscripten/html5.h>

#include <utility>

#include "app/screen/PortraitColumn.h"

namespace {

// `user` is the `this` given at registration, so the screen must stay at one address while the
// callbacks are set.
BrowserScreen* From(void* user) { return static_cast<BrowserScreen*>(user); }

glm::vec2 TouchAt(const EmscriptenTouchPoint& touch) {
    return {static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)};
}

// The first finger down steers until it lifts; other fingers are ignored, as the game
// has one pointer. Returning true stops the page from scrolling, zooming or making
// mouse events of the touch.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    BrowserScreen& screen = *From(user);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The event also lists fingers that are merely resting on the screen; only the changed
        // ones have something to report.
        if (!touch.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // OnMouse makes the same test from its side, so a finger and the mouse button never
            // hold the pointer together.
            if (screen.finger || screen.mouseHeld) continue;
            screen.finger = touch.identifier;
            screen.Press(TouchAt(touch));
        } else if (screen.finger && *screen.finger == touch.identifier) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                screen.Move(TouchAt(touch));
            } else {
                // A lifted and a cancelled touch both come here, so the press is ended either way.
                screen.finger.reset();
                screen.Release(TouchAt(touch));
            }
        }
    }
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    BrowserScreen& screen = *From(user);
    const glm::vec2 at(static_cast<float>(event->targetX), static_cast<float>(event->targetY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (event->button != 0 || screen.finger || screen.mouseHeld) return EM_FALSE;
            screen.mouseHeld = true;
            screen.Press(at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Without the button held this is only hovering, which is not queued.
            if (screen.mouseHeld) screen.Move(at);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (event->button != 0 || !screen.mouseHeld) return EM_FALSE;
            screen.mouseHeld = false;
            screen.Release(at);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    From(user)->Visibility(!event->hidden);
    return EM_FALSE;
}

}  // namespace

BrowserScreen::BrowserScreen(const char* selector, std::function<void(bool)> onVisibility)
    : selector_(selector), onVisibility_(std::move(onVisibility)) {
    emscripten_set_touchstart_callback(selector, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(selector, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(selector, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(selector, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(selector, this, EM_TRUE, OnMouse);
    // A drag that leaves the canvas goes on until the button is let go anywhere; positions
    // stay relative to the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
}

ScreenInput BrowserScreen::TakeInput() {
    double width = 0.0;
    double height = 0.0;
    emscripten_get_element_css_size(selector_, &width, &height);
    const glm::vec2 css(static_cast<float>(width), static_cast<float>(height));
    const glm::ivec2 buffer = CappedDrawingBuffer(css, emscripten_get_device_pixel_ratio(), MaxColumn, scale_);
    // Setting a canvas's size clears it even when the size is unchanged, so it is done only on a
    // real change.
    if (buffer != framebuffer_) {
        emscripten_set_canvas_element_size(selector_, buffer.x, buffer.y);
        framebuffer_ = buffer;
    }
    css_ = css;
    ScreenInput input;
    input.framebuffer = framebuffer_;
    input.pointer.swap(pointer_);
    // Only the latest change is kept: a page hidden and shown again between two calls reports just
    // true. The exchange empties it, so each change is handed over once.
    input.focus = std::exchange(focus_, std::nullopt);
    return input;
}

glm::vec2 BrowserScreen::ToBuffer(glm::vec2 css) const {
    // CSS counts y down from the top, the buffer up from the bottom. On a canvas 800 CSS pixels
    // high at scale 2, the point (50, 100) becomes (100, 1400).
    return {static_cast<float>(css.x * scale_), static_cast<float>((css_.y - css.y) * scale_)};
}

void BrowserScreen::Press(glm::vec2 css) {
    lastCss_ = css;
    pointer_.push_back({PointerEvent::Kind::Press, ToBuffer(css)});
}

void BrowserScreen::Move(glm::vec2 css) {
    lastCss_ = css;
    pointer_.push_back({PointerEvent::Kind::Move, ToBuffer(css)});
}

void BrowserScreen::Release(glm::vec2 css) {
    lastCss_ = css;
    pointer_.push_back({PointerEvent::Kind::Release, ToBuffer(css)});
}

void BrowserScreen::Visibility(bool visible) {
    focus_ = visible;
    if (!visible && (finger || mouseHeld)) {
        // A finger on the screen when the page goes away never reports its lifting.
        finger.reset();
        mouseHeld = false;
        // The visibility event brings no position, so the drag ends where the pointer was last
        // seen. With both holders cleared, the next press is accepted.
        Release(lastCss_);
    }
    if (onVisibility_) onVisibility_(visible);
}
