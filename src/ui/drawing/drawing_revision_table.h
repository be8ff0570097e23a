#pragma once
// The collapsing "Revision table" section at the foot of the rows above the drawing canvas: the
// working copy's revision rows, editable in place and deletable, and the line that adds a new one
// from the buffer the drawing-mode state keeps between frames.
//
// UI thread. The bodies edit the list they are handed in place and record nothing: the canvas
// makes the frame's changes one undo step. Removing and appending are plain functions below.

#include <cstddef>
#include <optional>
#include <vector>

#include "document/document.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The section (closed at first) over the working copy's rows and the new-revision buffer.
void revision_table_section(UiContext& ctx, DocumentSession& session);

// The section's body: the note on the order, one line per row, then the new-row line.
void revision_table_editor(UiContext& ctx, std::vector<RevisionRow>& rows, RevisionRowBuffers& buffer);

// One row's line, numbered from 1: "{n}." and the four fields on a copy of the row, then
// "Delete". The row takes the copy when a field changed; answers whether "Delete" was clicked.
bool revision_row_line(UiContext& ctx, std::size_t number, RevisionRow& row);

// The new-row line: the four fields on the buffer and "Add"; answers whether "Add" was clicked.
bool revision_add_line(UiContext& ctx, RevisionRowBuffers& buffer);

// The row at `index` removed, the later rows moving up; an index past the list changes nothing.
void remove_revision_row(std::vector<RevisionRow>& rows, std::size_t index);

// A copy of the buffer appended, empty texts included, and the buffer emptied.
void append_revision_row(std::vector<RevisionRow>& rows, RevisionRowBuffers& buffer);

}  // namespace cad::ui
