#pragma once
// The New Document window's choice as the application state keeps it: the tile kinds in their
// order, and the window opened and asked after by the commands. The window itself is the shell's
// (ui/shell/new_document_window.h). UI thread.

#include <cstdint>

namespace cad::ui {

struct AppState;

// Kinds in tile order: 0 Part, 1 Assembly, 2 Drawing.
inline constexpr std::uint8_t kPartKind = 0;
inline constexpr std::uint8_t kAssemblyKind = 1;
inline constexpr std::uint8_t kDrawingKind = 2;

// The command NewDocument: the window opens on Part with the templates collapsed.
void open_new_document_window(AppState& state);
bool new_document_window_open(const AppState& state);

}  // namespace cad::ui
