/*
 * Wraps one GLFW window and its OpenGL 3.3 core context. Open creates both and installs callbacks
 * that turn the left mouse button, the cursor and the focus into a pointer queue and a pending
 * focus change, which the frame loop drains after polling. Positions are converted to framebuffer
 * pixels, with y upward, as they are queued. The callbacks share held_, which keeps presses and
 * releases alternating.
 */
#include "DesktopWindow.h"

#include <algorithm>

#include "app/screen/PortraitColumn.h"
#include "engine/core/StartupClock.h"
#include "engine/gfx/GlApi.h"

#include <GLFW/glfw3.h>

namespace {

// The latest GLFW message, kept for the reason Open reports. It is a copy, since GLFW guarantees
// its own string only until the callback returns.
std::string lastGlfwError;

void RememberError(int /*code*/, const char* description) { lastGlfwError = description ? description : "unknown error"; }

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const Settings& settings, std::string& why) {
    // Set before glfwInit, so that a failure of the initialisation itself is remembered too.
    glfwSetErrorCallback(RememberError);
    if (!glfwInit()) {
        why = "no window system (" + lastGlfwError + ")";
        return nullptr;
    }
    engine::StartupClock::Mark("window system");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, settings.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, settings.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, settings.depth ? 24 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, settings.depth ? 8 : 0);
    // On HiDPI screens the window keeps its size in screen coordinates and gets a denser
    // framebuffer, which the canvases scale to.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    // EGL first: with Mesa on X11 its context comes a few tens of milliseconds sooner than
    // GLX's; a system without EGL falls back to GLX.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    GLFWwindow* window = glfwCreateWindow(settings.width, settings.height, "Pizzeria", nullptr, nullptr);
    if (!window) {
        // Hints persist between creation calls, so only the context API has to change for the
        // second try.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        window = glfwCreateWindow(settings.width, settings.height, "Pizzeria", nullptr, nullptr);
    }
    if (!window) {
        why = "no OpenGL 3.3 core context (" + lastGlfwError + ")";
        // No DesktopWindow exists yet whose destructor would do this.
        glfwTerminate();
        return nullptr;
    }
    // glfwSwapInterval acts on the current context, so this has to come first.
    glfwMakeContextCurrent(window);
    glfwSwapInterval(settings.vsync ? 1 : 0);
    engine::StartupClock::Mark("window and context");
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow(window));
    // GLFW takes plain function pointers, so the callbacks capture nothing and find the object
    // through this pointer. It stays valid when the unique_ptr is moved, because the object itself
    // stays where it is.
    glfwSetWindowUserPointer(window, desktop.get());
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int /*mods*/) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        DesktopWindow* self = From(w);
        double x = 0.0;
        double y = 0.0;
        glfwGetCursorPos(w, &x, &y);
        const bool press = action == GLFW_PRESS;
        // Drops a repeat, such as a real release that arrives after the loss of focus has already
        // queued one.
        if (press == self->held_) return;
        self->held_ = press;
        self->pointer_.push_back({press ? PointerEvent::Kind::Press : PointerEvent::Kind::Release, self->ToFramebuffer(x, y)});
    });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
        DesktopWindow* self = From(w);
        if (self->held_) self->pointer_.push_back({PointerEvent::Kind::Move, self->ToFramebuffer(x, y)});
    });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        DesktopWindow* self = From(w);
        // Only the newest change is kept: focus lost and regained between two takes reads as
        // gained.
        self->focus_ = focused == GLFW_TRUE;
        // A button let go outside the window never reports its release.
        if (!focused && self->held_) {
            double x = 0.0;
            double y = 0.0;
            glfwGetCursorPos(w, &x, &y);
            self->held_ = false;
            self->pointer_.push_back({PointerEvent::Kind::Release, self->ToFramebuffer(x, y)});
        }
    });
    return desktop;
}

// glfwTerminate ends GLFW for the whole process, so two DesktopWindows must not be alive at the
// same time.
DesktopWindow::~DesktopWindow() {
    glfwDestroyWindow(window_);
    glfwTerminate();
}

DesktopWindow* DesktopWindow::From(GLFWwindow* window) { return static_cast<DesktopWindow*>(glfwGetWindowUserPointer(window)); }

void DesktopWindow::PollEvents() { glfwPollEvents(); }

void DesktopWindow::WaitEvents(double seconds) { glfwWaitEventsTimeout(seconds); }

bool DesktopWindow::ShouldClose() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

void DesktopWindow::SetTitle(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

void DesktopWindow::SwapBuffers() { glfwSwapBuffers(window_); }

glm::ivec2 DesktopWindow::FramebufferSize() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    return {width, height};
}

engine::Viewport DesktopWindow::GameViewport() const { return PortraitColumn(FramebufferSize()); }

// GLFW gives cursor positions in screen coordinates from the top left. With a 540x960 window on a
// 1080x1920 framebuffer, (135, 240) becomes (135 * 2, (960 - 240) * 2) = (270, 1440). A window
// side of 0 falls back to a scale of 1, which avoids dividing by it.
glm::vec2 DesktopWindow::ToFramebuffer(double x, double y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    glfwGetWindowSize(window_, &windowWidth, &windowHeight);
    const glm::ivec2 framebuffer = FramebufferSize();
    const double scaleX = windowWidth > 0 ? static_cast<double>(framebuffer.x) / windowWidth : 1.0;
    const double scaleY = windowHeight > 0 ? static_cast<double>(framebuffer.y) / windowHeight : 1.0;
    return {static_cast<float>(x * scaleX), static_cast<float>((windowHeight - y) * scaleY)};
}

// The swap hands over the events in the order they came and leaves the queue empty, so each is
// delivered once.
std::vector<DesktopWindow::PointerEvent> DesktopWindow::TakePointerEvents() {
    std::vector<PointerEvent> events;
    events.swap(pointer_);
    return events;
}

// Empty when the focus has not changed since the last call.
std::optional<bool> DesktopWindow::TakeFocusChange() {
    const std::optional<bool> change = focus_;
    focus_.reset();
    return change;
}

// Needs the window's context to be current; a null from glGetString shows as "?".
std::string DesktopWindow::Describe() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " / OpenGL " + (version ? version : "?");
}
