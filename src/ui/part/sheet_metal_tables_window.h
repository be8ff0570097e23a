#pragma once
// The Sheet Metal Tables window: the CSV text of one table (gauges, bend allowances or bend
// deductions) pasted or loaded, parsed into rows or row errors, applied to the part as one undo
// step, and the part's tables shown underneath.
//
// The window's state belongs to the document's session (it follows its tab) and outlives the
// window, so that closing and reopening the window keeps the text, the errors and the parsed rows. Parsing never
// touches the part; applying writes the last parsed rows, and keeps them, so the same rows may be applied again.
// User-interface thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/members.h"
#include "ui/part/core/sheet_metal_tables_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The window's state of the active session.
SheetMetalTablesState& sheet_metal_tables_state(PartContext context);

// The CSV files the Load button reads are refused above this size.
inline constexpr std::uint64_t kSheetTableCsvReadLimit = 16u * 1024u * 1024u;

// The Sheet Metal Tables command: opens the window in a sheet-metal part; elsewhere the status
// line reads "A sheet-metal part is required for Sheet Metal Tables" and nothing opens.
void open_sheet_metal_tables(PartContext context);

// Selects a table kind: empties the errors and drops the parsed rows, keeps the text (also when
// the kind is the current one).
void select_sheet_table_kind(PartContext context, SheetTableKind kind);

// Parses the window's text with the reader of the current kind, on a thread of its own: the rows,
// or the row errors and no rows (the texts of the first kShownSheetTableErrors, each cut to a line,
// and the count of the rest, made there once). The parse before it is dropped. Never changes the
// part.
void import_sheet_metal_tables_csv(PartContext context);
// Once a frame: installs the parse (or load) once it is done, true then; `wait` waits for it.
bool finish_sheet_table_parse(PartContext context, bool wait = false);
bool sheet_table_parse_running(ConstPartContext context);

// Writes the parsed rows into the part as one undo step "import sheet-metal table" and asks for a
// rebuild. False, changing nothing, without parsed rows.
bool import_sheet_metal_table(PartContext context);

// The Load button: asks for a .csv file, which is read and parsed on a thread of its own
// ("Loading {path}"); once done its text replaces the window's text ("Loaded {path}"). An
// unreadable file gives "CSV load failed: {error}" and keeps the text; a cancelled dialog changes
// nothing.
void load_sheet_metal_tables_file(AppState& app);

// Picks a gauge as one undo step "select sheet-metal gauge" and asks for a rebuild. False, with
// "gauge {} is not in the gauge table" on the status line, for a gauge the table does not hold.
bool select_sheet_metal_gauge(PartContext context, std::uint32_t gauge);

// The window's body; sets the two requests for its host.
void sheet_metal_tables_pane(UiContext& ctx, AppState& app, bool& load_requested, bool& close_requested);

}  // namespace cad::ui
