#pragma once
// Choosing the active drawing tool: what a tool change clears, the defaults each tool starts
// with, and the label a new section view is proposed. UI thread; pure operations on the state.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/drawing/core/sheet_edit_state.h"

namespace cad {

// Clears every pending pick of every tool: the dimension picks, the detail progress, the
// centerline, angular and set picks, the symbol anchor, the break and auxiliary picks, the
// pending balloon, a view drag, the section cutting line and any reattach. Parameters and edit
// buffers stay.
void clear_pending_picks(SheetEditState& state);

// Makes `kind` the active tool: pending picks cleared, the selected note too unless `kind` is
// an annotation or dimension tool, then the tool's defaults filled in.
void set_drawing_tool(SheetEditState& state, DrawingToolKind kind);

// The same as choosing Select: the view tools end this way after placing one view.
void reset_drawing_tool_state(SheetEditState& state);

// "SECTION A-A" for the first letter (I and O skipped) that no view carries as its name, or
// "SECTION {n}" with n one more than the number of views when all 24 are taken.
std::string first_free_section_label(const SheetEditState& state);

}  // namespace cad
