#pragma once
// The windowing system's id of the program's window, which native dialogs are given as their
// owner. UI thread, while the window exists.

#include <cstdint>
#include <optional>

struct GLFWwindow;

namespace cad::ui {

// The X11 window id; none without a window or on another windowing system.
std::optional<std::uintptr_t> native_window_id(GLFWwindow* window);

}  // namespace cad::ui
