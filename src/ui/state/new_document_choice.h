#pragma once
// The New Document window's choice as the application state keeps it: the tile kinds in their
// order, and the window opened and asked after by the commands. The window itself is the shell's
// (ui/shell/new_document_window.h). UI thread.

#include <cstdint>

namespace cad::ui {

struct AppState;

// The kinds of document the window offers, in tile order.
enum class NewDocumentKind : std::uint8_t { Part = 0, Assembly = 1, Drawing = 2 };
inline constexpr NewDocumentKind kPartKind = NewDocumentKind::Part;
inline constexpr NewDocumentKind kAssemblyKind = NewDocumentKind::Assembly;
inline constexpr NewDocumentKind kDrawingKind = NewDocumentKind::Drawing;

// The command NewDocument: the window opens on Part with the templates collapsed.
void open_new_document_window(AppState& app);
bool new_document_window_open(const AppState& app);

}  // namespace cad::ui
