#pragma once
// A sheet-metal table applied from a text in one call, for tests that need a table in the part:
// the window's way of setting the kind and the text, parsing (waiting for the parse) and
// applying, without drawing the window.

#include <string>
#include <string_view>

#include "ui/part/core/sheet_metal_tables_state.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/state/part_context.h"

namespace cad::test {

// Sets the kind and the text, parses, and applies when the text is valid. False, with the
// errors stored and the part untouched, otherwise.
inline bool import_sheet_metal_table_from_text(ui::PartContext context, SheetTableKind kind, std::string_view text) {
    ui::sheet_metal_tables_state(context).kind = kind;
    ui::sheet_metal_tables_state(context).csv_text = std::string(text);
    ui::import_sheet_metal_tables_csv(context);
    ui::finish_sheet_table_parse(context, true);
    return ui::import_sheet_metal_table(context);
}

}  // namespace cad::test
