#pragma once
// What the Sheet Metal Tables window holds between frames for one document: the kind shown, the
// text being edited and the outcome of its last parse.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/sheet_tables.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

struct SheetMetalTablesState {
    SheetTableKind kind = SheetTableKind::Gauge;
    std::string csv_text;
    // The rows with errors of the last parse, and the lines the window shows for them, made once
    // per parse rather than once per frame: "CSV row {line}: {message}" for the first
    // kShownSheetTableErrors in the reader's order, then "… and {n} more rows with errors".
    std::size_t error_rows = 0;
    std::vector<std::string> error_lines;
    std::optional<ParsedSheetTable> parsed;
    // The parse (or the load and parse) under way; a new one, a kind change or closing the tab
    // drops it.
    BackgroundJob<SheetTableParse> parsing;
};

}  // namespace cad::ui
