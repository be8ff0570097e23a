#pragma once
// The composition of a drawing page: its stored view geometry with everything derived from the
// page's records (dimensions, tables, annotations, decorations, labels, shading).
//
// STAND-IN: compose_sheet gives the page's stored view geometry as it is until the composer's
// steps are joined here.

#include <expected>

#include "cad_core/error.h"
#include "file_io/drawing_ir.h"

namespace cad {

std::expected<DrawingSheet, CadError> compose_sheet(const DrawingSheetPage& page);

}  // namespace cad
