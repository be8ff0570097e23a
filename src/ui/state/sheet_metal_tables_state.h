#pragma once
// What the Sheet Metal Tables window holds between frames for one document: the kind shown, the
// text being edited and the outcome of its last parse.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/members.h"

namespace cad::ui {

enum class SheetTableKind : std::uint8_t { Gauge = 0, BendAllowance = 1, BendDeduction = 2 };

// The rows of the last successful parse, of the kind that was parsed.
using ParsedSheetTable =
    std::variant<std::vector<GaugeRow>, std::vector<BendAllowanceRow>, std::vector<BendDeductionRow>>;

struct SheetTableParseError {
    std::string message;
    std::uint32_t row = 0;  // 1-based line of the text
    friend bool operator==(const SheetTableParseError&, const SheetTableParseError&) = default;
};

struct SheetMetalTablesState {
    SheetTableKind kind = SheetTableKind::Gauge;
    std::string csv_text;
    std::vector<SheetTableParseError> errors;  // of the last parse, in the reader's order
    std::optional<ParsedSheetTable> parsed;
};

}  // namespace cad::ui
