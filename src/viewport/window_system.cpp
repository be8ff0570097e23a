#include "viewport/window_system.h"

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#include <link.h>

#include <mutex>

namespace cad {

namespace {

std::mutex g_mutex;
int g_holders = 0;

// Every library loaded now stays loaded for the life of the process, as it would if GLFW were
// never ended: the OpenGL driver that ending GLFW unloads keeps its caches in memory only its own
// variables point to, and once it is gone the leak checker would take them for leaks. An extra
// reference (RTLD_NOLOAD opens nothing new) that is never given back keeps each one mapped.
void keep_loaded_libraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/') (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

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
    if (--g_holders > 0) return;
    keep_loaded_libraries();
    glfwTerminate();
}

}  // namespace cad
