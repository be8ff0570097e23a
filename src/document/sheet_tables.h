#pragma once
// The sheet-metal tables of a part (gauges, bend allowances, bend deductions) read from
// comma-separated text, and the instance offsets of a table-driven pattern.
//
// The three table readers never stop at a bad row: they give every row, or every rejected row
// with its line number (lines counted from 1, blank and header lines included). A header line
// (first field gauge, gauge_number, thickness or thickness_mm, second field naming the marker
// column) is skipped wherever it stands. There is no quoting and there are no comment lines.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/members.h"

namespace cad {

// One rejected line of a table text.
struct CsvRowError {
    std::string message;
    std::uint32_t line = 0;  // 1-based

    // "CSV row {line}: {message}"
    std::string to_string() const;
    friend bool operator==(const CsvRowError&, const CsvRowError&) = default;
};

// The first row errors of a text and how many rows had one: what a window that lists a few shows,
// kept without the texts of the rest, which a file of millions of bad rows would fill memory with.
struct CsvRowErrorSample {
    std::vector<CsvRowError> first;
    std::size_t rows = 0;
};
template <class Row>
using CsvTableCheck = std::expected<std::vector<Row>, CsvRowErrorSample>;

// The readers, keeping the texts of the first `kept` row errors only (all rows are counted).
// Rows gauge,thickness_mm.
CsvTableCheck<GaugeRow> check_gauge_table_csv(std::string_view text, std::size_t kept);
// Rows of 4 to 6 fields: thickness_mm,radius_mm then a single angle, an angle range or the word
// per_degree, the value, and optionally the mode (range, total, per_degree).
CsvTableCheck<BendAllowanceRow> check_bend_allowance_csv(std::string_view text, std::size_t kept);
CsvTableCheck<BendDeductionRow> check_bend_deduction_csv(std::string_view text, std::size_t kept);

// Sets the sheet thickness from the gauge table's first row of that number (default sheet
// parameters first when the part has none) and lets the bend radius and reliefs follow the new
// thickness. "gauge {} is not in the gauge table", changing nothing, for an unknown number.
std::expected<void, CadError> select_gauge(Document& document, std::uint32_t gauge);

// A table pattern's CSV text: one x,y[,z] offset per line (z 0 when absent); blank lines and
// lines starting with "#" are skipped, and a first line without a number is a header. Stops at
// the first bad line with its message.
std::expected<std::vector<Vec3>, std::string> parse_table_pattern_csv(std::string_view text);

enum class SheetTableKind : std::uint8_t { Gauge = 0, BendAllowance = 1, BendDeduction = 2 };

// The rows of the last successful parse, of the kind that was parsed.
using ParsedSheetTable =
    std::variant<std::vector<GaugeRow>, std::vector<BendAllowanceRow>, std::vector<BendDeductionRow>>;

// A parse keeps the texts of this many row errors, then how many more there were.
inline constexpr std::size_t kShownSheetTableErrors = 100;
// A row error's text is kept to one line: cut to this many bytes (and an ellipsis).
inline constexpr std::size_t kSheetTableErrorLineBytes = 200;

// A parse of a table text, with what a load read: the rows, or the lines shown for the errors
// and their count; for a load, the file's text, or why it could not be read.
struct SheetTableParse {
    std::optional<ParsedSheetTable> parsed;
    std::size_t error_rows = 0;
    std::vector<std::string> error_lines;
    std::optional<std::string> loaded_text;
    std::string loaded_from;
    std::optional<std::string> load_failure;
};

// Reads the text with the reader of the kind: the rows, or the row errors' count and lines (the
// first kShownSheetTableErrors, "CSV row {line}: {message}" each cut to one line, then "… and
// {n} more rows with errors"). A text of millions of bad lines costs neither a text each nor
// their formatting.
SheetTableParse parse_sheet_table(SheetTableKind kind, std::string_view text);
// A parse that could not run: one error line "CSV parse failed: {why}".
SheetTableParse failed_parse(const std::string& why);

}  // namespace cad
