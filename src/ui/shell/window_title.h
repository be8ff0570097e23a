#pragma once
// The text of the main window's title bar: the active document's name, a mark while it has
// unsaved changes, and the program's name. The frame sends it to the window only when it changed.

#include <string>
#include <string_view>

namespace cad::ui {

struct AppState;

inline constexpr std::string_view kProductTitleSuffix = " - Korvex CAD";

// The document part of the title: the file name (with its extension) of the active document's
// file when it is valid UTF-8 and not blank, else the document's own title; " *" is appended
// while the document has unsaved changes.
std::string title_with_dirty_mark(const DocumentSession& session);
// title_with_dirty_mark followed by " - Korvex CAD".
std::string window_title(const DocumentSession& session);

}  // namespace cad::ui
