#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/screen/PointerEvent.h"
#include "engine/gfx/Renderer.h"

struct GLFWwindow;

/// The game's window: GLFW with an OpenGL 3.3 core context, made through EGL where
/// there is one, else the window system's own API (libepoxy resolves the calls), portrait by default, resizable, HiDPI aware. It gathers what the player does
/// between frames: the left mouse button as the primary pointer, and focus changes.
/// Positions are framebuffer pixels with the origin at the bottom left, y up, as the
/// engine's pointer takes them. One window per process.
class DesktopWindow {
public:
    struct Settings {
        /// Window size in screen coordinates (the framebuffer is larger on HiDPI screens).
        int width = 540;
        int height = 960;
        bool vsync = true;
        /// Multisampling of the framebuffer. None by default: under software GL a
        /// multisampled window takes a tenth of a second longer to open, and the game's
        /// renderer multisamples its 3D view on its own (Renderer::Options::sceneSamples).
        int samples = 0;
        /// Whether the framebuffer has a depth and stencil buffer (a renderer that draws its
        /// 3D view into a framebuffer of its own needs none).
        bool depth = true;
        /// Hidden windows still draw (tests, screenshots on a desktop).
        bool visible = true;
    };

    using PointerEvent = ::PointerEvent;

    /// Opens the window and makes its context current; nullptr, with `why` saying so,
    /// when there is no display or no OpenGL 3.3.
    static std::unique_ptr<DesktopWindow> Open(const Settings& settings, std::string& why);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Handles the window system's events; what they did waits in the Take functions.
    void PollEvents();
    /// Like PollEvents, but sleeps until an event comes or `seconds` have passed.
    void WaitEvents(double seconds);
    /// True once the player has asked to close the window.
    bool ShouldClose() const;
    void SwapBuffers();

    /// Sets the text of the window's title bar.
    void SetTitle(const std::string& title);

    /// The framebuffer in pixels.
    glm::ivec2 FramebufferSize() const;
    /// Where the game is drawn: the whole framebuffer while it is at least as tall as a
    /// 9:16 portrait screen, else a 9:16 column in its middle, so that a wide window keeps
    /// the portrait layout.
    engine::Viewport GameViewport() const;

    /// The pointer events since the last call, oldest first.
    std::vector<PointerEvent> TakePointerEvents();
    /// The last focus change since the last call, if any (true: gained).
    std::optional<bool> TakeFocusChange();
    /// The renderer and driver, for the log ("llvmpipe (LLVM 15...) / 4.5 (Core Profile)").
    std::string Describe() const;

private:
    explicit DesktopWindow(GLFWwindow* window) : window_(window) {}
    static DesktopWindow* From(GLFWwindow* window);
    glm::vec2 ToFramebuffer(double x, double y) const;

    GLFWwindow* window_;
    std::vector<PointerEvent> pointer_;
    std::optional<bool> focus_;
    bool held_ = false;
};
