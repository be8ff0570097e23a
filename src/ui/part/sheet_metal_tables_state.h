#pragma once
// What the Sheet Metal Tables window holds between frames for one document: the kind shown, the
// text being edited and the outcome of its last parse.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/members.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

enum class SheetTableKind : std::uint8_t { Gauge = 0, BendAllowance = 1, BendDeduction = 2 };

// The rows of the last successful parse, of the kind that was parsed.
using ParsedSheetTable =
    std::variant<std::vector<GaugeRow>, std::vector<BendAllowanceRow>, std::vector<BendDeductionRow>>;

// The window shows the texts of this many row errors, then how many more there were.
inline constexpr std::size_t kShownSheetTableErrors = 100;
// A row error is shown on one line: its text is cut to this many bytes (and an ellipsis).
inline constexpr std::size_t kSheetTableErrorLineBytes = 200;

// A parse made on a thread of its own, with what a load read: the rows, or the lines the window
// shows for the errors and their count; for a load, the file's text, or why it could not be read.
struct SheetTableParse {
    std::optional<ParsedSheetTable> parsed;
    std::size_t error_rows = 0;
    std::vector<std::string> error_lines;
    std::optional<std::string> loaded_text;
    std::string loaded_from;
    std::optional<std::string> load_failure;
};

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
