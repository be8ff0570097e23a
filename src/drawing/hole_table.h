#pragma once
// The hole table of a part drawing: one row per hole position with its tag, its position from a
// datum and the hole's size text ("M6 THRU", "M8 CBORE UP TO NEXT"), built from the
// part's hole features and drawn as texts in the layer "HOLE_TABLE". Pure functions; any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/feature_hole.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_ir_json.h"
#include "json/describe.h"

namespace cad {

// One hole position found in the part, in the coordinates of the hole's sketch.
struct HoleTableHole {
    std::string size;
    Point2 center;
    friend bool operator==(const HoleTableHole&, const HoleTableHole&) = default;
};

struct HoleTableRow {
    std::string tag;  // "A1", "A2", ... by row number
    std::string size;
    Point2 center;    // where the tag is written
    Point2 position;  // center - datum: the X and Y columns
    friend bool operator==(const HoleTableRow&, const HoleTableRow&) = default;
};

struct HoleTable {
    std::vector<HoleTableRow> rows;
    std::uint64_t reference = 0;  // the caller's; carried unchanged
    Point2 datum;
    friend bool operator==(const HoleTable&, const HoleTable&) = default;
};

// No page stores a hole table; these are the forms a caller writes and reads one in.
template <int = 0>
constexpr auto json_description(json::Tag<HoleTableHole>) {
    using namespace json;
    return record<HoleTableHole>("HoleTableHole", required("size", &HoleTableHole::size),
                                 required("center", &HoleTableHole::center));
}
template <int = 0>
constexpr auto json_description(json::Tag<HoleTableRow>) {
    using namespace json;
    return record<HoleTableRow>("HoleTableRow", required("tag", &HoleTableRow::tag),
                                required("size", &HoleTableRow::size), required("center", &HoleTableRow::center),
                                required("position", &HoleTableRow::position));
}
template <int = 0>
constexpr auto json_description(json::Tag<HoleTable>) {
    using namespace json;
    return record<HoleTable>("HoleTable", required("rows", &HoleTable::rows),
                             required("reference", &HoleTable::reference), required("datum", &HoleTable::datum));
}

// The rows of every unsuppressed hole feature in history order; each feature's points (the
// sketch's non-construction point entities) ordered by x, then y.
std::expected<HoleTable, CadError> hole_table_from_part(const Document& document, std::uint64_t reference,
                                                        Point2 datum);

// Tags at the rows' centres, then the title at `origin` and the columns TAG, X, Y, SIZE below it.
std::expected<void, CadError> place_hole_table(DrawingSheet& sheet, const HoleTable& table, Point2 origin);

// "M6 THRU", "D7.000 BLIND", "M6 CBORE", "M6x1 TAP (DRILL D5.000)", "SLOT 6.000 x 20.000", ...
std::string hole_kind_text(const HoleKind& kind);

// The metric size whose clearance hole has this diameter (within 1e-6), or nothing.
std::optional<std::string> clearance_size_name(double diameter);

// Six decimals with trailing zeros and point removed; minus zero reads "0".
std::string hole_table_number_text(double value);

}  // namespace cad
