#include "viewport/window_system.h"

#include <GLFW/glfw3.h>

#include <mutex>

namespace cad {

namespace {

std::mutex g_mutex;
int g_holders = 0;

}  // namespace

bool acquire_window_system() {
    const std::lock_guard lock(g_mutex);
    if (g_holders == 0 && !glfwInit()) return false;
    ++g_holders;
    return true;
}

void release_window_system() {
    const std::lock_guard lock(g_mutex);
    if (g_holders == 0) return;
    if (--g_holders == 0) glfwTerminate();
}

}  // namespace cad
