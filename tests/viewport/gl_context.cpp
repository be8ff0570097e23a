/*
 * Creates a hidden GLFW window whose OpenGL 3.3 core context becomes current on the calling
 * thread, and ties the window to the returned object's lifetime; failure gives null and an error
 * text.
 */
#include "gl_context.h"

// The extension prototypes first: GLFW's own GL header would otherwise hide them from the units
// that share this one.
#include "viewport/gl.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string_view>

namespace cad::test {

namespace {

std::string glfw_error() {
    const char* desc = nullptr;
    // Reading the error also clears it; the pointer stays null when none is pending.
    glfwGetError(&desc);
    return desc ? desc : "unknown GLFW error";
}

}  // namespace

// An empty variable counts as unset, any other value as set: CI=false still forbids the skip.
bool may_skip_without_display() {
    const char* display = std::getenv("DISPLAY");
    const char* ci = std::getenv("CI");
    return (!display || !*display) && (!ci || !*ci);
}

std::unique_ptr<GlTestContext> GlTestContext::open(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        error = "no display: run the GL tests under xvfb-run";
        return nullptr;
    }
    if (!glfwInit()) {
        error = "glfwInit failed: " + glfw_error();
        return nullptr;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* w = glfwCreateWindow(64, 64, "viewport tests", nullptr, nullptr);
    // Hints persist between window creations, so they are reset before the failure return too.
    glfwDefaultWindowHints();
    if (!w) {
        error = "no OpenGL 3.3 core context: " + glfw_error();
        return nullptr;
    }
    glfwMakeContextCurrent(w);
    auto ctx = std::unique_ptr<GlTestContext>(new GlTestContext());
    ctx->window_ = w;
    return ctx;
}

GlTestContext::~GlTestContext() {
    // A different context made current since then is left current.
    if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window_);
}

}  // namespace cad::test
