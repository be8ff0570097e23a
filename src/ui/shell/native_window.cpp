// The X11 headers stay in this file: their macros (None, Bool, Status) would clash elsewhere.
#include "ui/shell/native_window.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace cad::ui {

std::optional<std::uintptr_t> native_window_id(GLFWwindow* window) {
    if (!window) return std::nullopt;
    const Window id = glfwGetX11Window(window);
    if (id == 0) return std::nullopt;
    return static_cast<std::uintptr_t>(id);
}

}  // namespace cad::ui
