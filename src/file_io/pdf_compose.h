#pragma once
// The composition of a drawing page as the PDF export takes it.
//
// STAND-IN: compose_sheet and compose_engineering_page (the sheet composer of the drawing model)
// are not built yet. Until they are, compose_sheet gives the page's stored view geometry as it
// is (no dimensions, tables, annotations or labels are added), and compose_engineering_page
// scales that geometry by the page's PDF scale and centres it on the page's paper, without the
// frame, zones and title blocks. The PDF export calls only these two, so the composer replaces
// them here without touching the export.

#include <cstdint>
#include <expected>

#include "cad_core/error.h"
#include "file_io/drawing_ir.h"
#include "file_io/pdf_page.h"

namespace cad {

std::expected<DrawingSheet, CadError> compose_sheet(const DrawingSheetPage& page);

// `sheet_number` counts from 1 up to `sheet_count`.
std::expected<EngineeringPage, CadError> compose_engineering_page(const DrawingSheetPage& page,
                                                                  std::uint64_t sheet_number,
                                                                  std::uint64_t sheet_count);

}  // namespace cad
