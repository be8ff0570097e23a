#pragma once
// A hidden GLFW window with an OpenGL 3.3 core context for GL tests. Without a display the tests
// are skipped only on a developer machine (neither DISPLAY nor CI set); anywhere else a missing
// context is a failure.

#include <memory>
#include <string>

struct GLFWwindow;

namespace cad::test {

class GlTestContext {
public:
    // Opens the window and makes its context current; the error text says why it could not.
    static std::unique_ptr<GlTestContext> open(std::string& error);
    ~GlTestContext();
    GLFWwindow* window() const { return window_; }

private:
    GLFWwindow* window_ = nullptr;
};

// True when a missing display may skip a test instead of failing it.
bool may_skip_without_display();

}  // namespace cad::test

// Opens a context into `var` or ends the test: skipped on a developer machine without a display,
// failed otherwise.
#define CAD_OPEN_GL_CONTEXT(var)                                                  \
    std::string var##_error;                                                      \
    auto var = ::cad::test::GlTestContext::open(var##_error);                     \
    if (!var) {                                                                   \
        if (::cad::test::may_skip_without_display()) GTEST_SKIP() << var##_error; \
        FAIL() << var##_error;                                                    \
    }
