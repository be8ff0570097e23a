#pragma once
// The hole table of a part drawing: one row per hole position with its tag, its position from a
// datum and the hole's size text ("M6 THRU", "M8 CBORE UP TO NEXT"), built from the
// part's hole features and drawn as texts in the layer "HOLE_TABLE". Pure functions; any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "document/document.h"
#include "document/feature_hole.h"
#include "drawing/drawing_ir.h"
#include "drawing/hole_feature_callouts.h"
#include "geometry/kernel_values.h"

namespace cad {

// The most rows a hole table holds: far more than a sheet can show legibly, and few enough that a
// drawing file naming more (made by hand) cannot take the memory and time of a million rows.
inline constexpr std::size_t kHoleTableRowLimit = 10000;

// The rows of the holes in order: tags "A1", "A2", ..., each at its hole's centre, X and Y the
// centre less the datum. Fails with "hole table: {} is not finite" (the datum, a centre) and
// "hole table: hole specification cannot be empty"; more holes than kHoleTableRowLimit with
// "hole table: {n} holes, more than the {limit} rows a hole table holds".
std::expected<HoleTable, CadError> hole_table_rows(std::span<const HoleTableHole> holes, std::uint64_t reference,
                                                   Point2 datum);

// The rows of every unsuppressed hole feature in history order; each feature's points (the
// sketch's non-construction point entities) ordered by x, then y.
std::expected<HoleTable, CadError> hole_table_from_part(const Document& document, std::uint64_t reference,
                                                        Point2 datum);

// The hole table of a part's drawing page: the holes of `requests` (the part's Hole features,
// collect_hole_feature_callouts) that the first of the Top, Front and Right views to see any
// sees end-on, in request order; each tagged beside its hole on that view, its X and Y along the
// view's horizontal and vertical from the lower-left corner of the part as the view shows it,
// its size the hole's specification text. The corner is taken from `part_box`, the part's exact
// box, when there is one, else from the view's record of it. Placed where the sheet has room for
// it (near its top right corner), else beside what the sheet holds. Fails with "hole table: the
// sheet has no standard views", "hole table: no view shows a hole end on" and the refusals of
// hole_table_rows.
std::expected<DrawingHoleTable, CadError> page_hole_table(const DrawingSheetPage& page, const Document& part,
                                                          std::span<const HoleCalloutRequest> requests,
                                                          const std::optional<ShapeBounds>& part_box);

// Tags at the rows' centres, then the title at `origin` and the columns TAG, X, Y, SIZE below it,
// their offsets paper millimetres at the sheet's paper scale `scale` (1 at 1:1, 0.5 at 1:2).
std::expected<void, CadError> place_hole_table(DrawingSheet& sheet, const HoleTable& table, Point2 origin,
                                               double scale);

// "M6 THRU", "D7.000 BLIND", "M6 CBORE", "M6x1 TAP (DRILL D5.000)", "SLOT 6.000 x 20.000", ...
std::string hole_kind_text(const HoleKind& kind);

// The metric size whose clearance hole has this diameter (within 1e-6), or nothing.
std::optional<std::string> clearance_size_name(double diameter);

// Six decimals with trailing zeros and point removed; minus zero reads "0".
std::string hole_table_number_text(double value);

}  // namespace cad
