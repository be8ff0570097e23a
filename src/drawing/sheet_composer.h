#pragma once
// The composition of a drawing page: its stored view geometry with everything derived from the
// page's records (dimensions, tables, annotations, decorations, labels, shading), in the order in
// which each step may see what the earlier ones drew. The canvas, the exporters, the engineering
// page and the drawing file reader all take a page's picture from here. A pure function of the
// page; any thread.

#include <expected>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

// The composed sheet of `page`, which is not changed. Fails with "overall dimension: this page
// has no typed standard-view metadata", "overall dimension: orientation does not match this page
// metadata", the standard views' own check, or the first error of the dimensions, the revision
// table, the BOM or the annotations; the other steps leave out what they cannot compute. An
// engineering page gets no revision table here: its revision block is drawn with its frame.
std::expected<DrawingSheet, CadError> compose_sheet(const DrawingSheetPage& page);

}  // namespace cad
