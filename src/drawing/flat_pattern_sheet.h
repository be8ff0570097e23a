#pragma once
// The flat pattern of a sheet-metal part as a drawing sheet: the cut outline in "PROFILE", the
// bend lines in "BEND" and one note per bend in "NOTES", in the pattern's own millimetres. The
// flat-pattern exports, the flat-pattern view of a drawing and its notes all use this sheet.
// Pure functions; any thread.

#include <expected>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "drawing/drawing_ir.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_outputs.h"

namespace cad {

// The drawable items as "PROFILE" (a loop as its polyline, a round hole as its circle, a slot
// as its stadium), the bend lines as "BEND" with their notes in "NOTES".
std::expected<DrawingSheet, CadError> flat_items_sheet(const std::vector<FlatViewItem>& items,
                                                       const std::vector<BendLine>& bend_lines);

// The pattern's drawable items, as the sheet-metal geometry recognises them, drawn by
// `flat_items_sheet`; that geometry's errors are passed on unchanged.
std::expected<DrawingSheet, CadError> build_flat_pattern_sheet(const FlatPattern& pattern);
std::expected<DrawingSheet, CadError> flat_pattern_drawing(const FlatPattern& pattern);

// "UP 90° R1": the direction, the angle in degrees and the inner radius.
std::string bend_note_text(bool down, double angle_deg, double radius_mm);

}  // namespace cad
