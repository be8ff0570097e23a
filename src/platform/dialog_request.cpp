/*
 * Appends filters to a caller's request in place and gives requests an owner window from one
 * process-wide atomic handle, read at that moment, so a later change of window leaves finished
 * requests as they are.
 */
#include "platform/dialog_request.h"

#include <atomic>
#include <utility>

namespace cad::platform {

namespace {

// 0 stands for "no window": no native window handle is 0.
std::atomic<std::uintptr_t> g_parent_window{0};

}  // namespace

FileDialogRequest& file_dialog_add_filter(FileDialogRequest& request, std::string_view name,
                                          std::initializer_list<std::string_view> extensions) {
    FileDialogFilter filter{std::string(name), {}};
    for (const std::string_view e : extensions) filter.extensions.emplace_back(e);
    request.filters.push_back(std::move(filter));
    return request;
}

// Passing 0 clears the owner just as passing none does.
void set_dialog_parent_window(std::optional<std::uintptr_t> handle) { g_parent_window.store(handle.value_or(0)); }

std::optional<std::uintptr_t> dialog_parent_window() {
    const std::uintptr_t handle = g_parent_window.load();
    if (handle == 0) return std::nullopt;
    return handle;
}

FileDialogRequest with_dialog_parent(FileDialogRequest request) {
    // Only an empty optional is filled in.
    if (!request.parent_window) request.parent_window = dialog_parent_window();
    return request;
}

}  // namespace cad::platform
