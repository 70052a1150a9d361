#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/gfx/GlApi.h"

#include <GLFW/glfw3.h>

namespace gfx_test {

/// A hidden window with an OpenGL 3.3 core context, current while it lives. The tests
/// run under xvfb-run with Mesa's software renderer (see CMakeLists.txt).
class GlContext {
public:
    GlContext(int width, int height) {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(width, height, "test", nullptr, nullptr);
        if (window_) glfwMakeContextCurrent(window_);
    }
    // GLFW stays initialised until the process ends: glfwTerminate unloads Mesa's driver,
    // whose last allocations then look like leaks from an unknown module that no
    // LeakSanitizer suppression can name.
    ~GlContext() {
        if (window_) glfwDestroyWindow(window_);
    }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool Ready() const { return window_ != nullptr; }

private:
    GLFWwindow* window_ = nullptr;
};

}  // namespace gfx_test
