#pragma once
// How commands build the request of a file dialog: one more named filter at a time, and the
// owner window every dialog is given. The application records its main window's native handle
// once the window exists; requests made before that (or without a window, as in headless tests)
// go without an owner. Any thread; the handle is an atomic value.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_dialog.h"

namespace cad::platform {

// Appends the filter `name` for the extensions (without dots) and answers the request.
FileDialogRequest& file_dialog_add_filter(FileDialogRequest& request, std::string_view name,
                                          std::initializer_list<std::string_view> extensions);

// The main window's native handle; none clears it (the window closed).
void set_dialog_parent_window(std::optional<std::uintptr_t> handle);
std::optional<std::uintptr_t> dialog_parent_window();

// The request with the main window as its owner, unless it names one already.
FileDialogRequest with_dialog_parent(FileDialogRequest request);

}  // namespace cad::platform
