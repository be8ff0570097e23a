#pragma once
// The working copy turned into composed sheet geometry for others: the layered picture of the
// active sheet with a given list of revision rows (the canvas, the export, the detail and section
// editors and the test mode measure it), and the trial of a sheet scale that keeps it only when
// the active sheet, automatically dimensioned, still fits its engineering page.
//
// UI thread; the state is the caller's for one call. compose_active_sheet never changes it;
// try_sheet_scale changes only the working copy's sheet scale, and only on success.

#include <expected>
#include <span>
#include <string>

#include "drawing/drawing_ir.h"
#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// The active page of the collected drawing, its revision table replaced by copies of `rows`,
// composed. "Drawing could not render: {error}" when the composition fails.
std::expected<DrawingSheet, std::string> compose_active_sheet(const DrawingModeState& state,
                                                              std::span<const RevisionRow> rows);

}  // namespace cad::ui
