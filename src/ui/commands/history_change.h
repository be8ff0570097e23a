#pragma once
// A jump of the active document's undo history to a chosen row of the history list (the
// explorer's History page): several undo or redo steps at once, with the same care for what the
// restored part may invalidate as a single step takes.
//
// UI thread only.

#include <cstdint>

namespace cad::ui {

struct AppState;

// Moves the part history until it holds `position` undo entries (the rows' positions of
// `undo_history_entries`). A position that is the present one or lies beyond the history does
// nothing. In part mode the jump waits, with the refusal on the status line, while a command
// waits for a pick or a feature page or edit is open. After the jump the preview, the open
// feature page, the feature edit and a command's pick filter are gone, the selection is empty, a
// rebuild is requested and the status reads "History position changed" ("History changed:
// active sketch was removed" when the sketch being edited no longer exists). In assembly mode
// the assembly's history jumps instead, the part left alone: the picks of components that are
// gone are dropped, the assembly is refreshed and its mates checked again, and the status reads
// "History position changed".
void apply_history_change(AppState& app, std::uint64_t position);

}  // namespace cad::ui
