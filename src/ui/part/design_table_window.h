#pragma once
// The "Design Table" window: the part's configurations as rows and the globals they replace as
// columns, each cell the text a configuration uses for that global (empty: the base text). A
// cell is stored on Enter (one undo step "edit design table cell", or "clear design table cell"
// when it holds only white space); "Add column:" writes a global's base value into every
// configuration that does not replace it yet, one undo step each; "x" on a column header clears
// that global in every configuration, one step each. "+ New configuration" opens the tree's
// new-configuration editor inside the window.
//
// The cell texts being typed live in AppState::design_table by (configuration, global), each
// with the stored text it was typed over; a cell whose stored text changes under it (undo,
// rename, another tab) loses its typed text. The frame calls design_table_window while
// AppState::design_table.open is set. UI thread, active tab.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/equations.h"
#include "document/global_tables.h"
#include "ui/kit/context.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

// "Add": the global's text into every configuration that does not replace it yet, one undo step
// each, in the document's order.
void add_design_table_column(PartContext context, std::string_view global, const EquationValues& base_values);
// "x": the global's replacement cleared in every configuration, one undo step each, and the texts
// typed into its cells dropped.
void remove_design_table_column(PartContext context, std::string_view global);
// Enter in a cell: a text that is blank once trimmed clears the cell, any other is stored as
// typed.
void commit_design_table_cell(PartContext context, std::string_view configuration, std::string_view global,
                              const std::string& text);

// Drops the typed cell texts whose configuration is gone or whose stored text is no longer the
// one they were typed over, and all of them (with the "Add column:" choice) when the active tab
// is not the one they were typed in.
void drop_stale_cell_texts(PartContext context);

void design_table_window(UiContext& ctx, PartContext context);

}  // namespace cad::ui
