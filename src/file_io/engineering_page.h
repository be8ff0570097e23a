#pragma once
// A drawing page laid out on paper in the engineering style.
//
// STAND-IN: compose_engineering_page scales the composed sheet by the page's PDF scale and
// centres it on the page's paper, without the frame, zones and title blocks.

#include <cstdint>
#include <expected>

#include "cad_core/error.h"
#include "file_io/drawing_ir.h"
#include "file_io/pdf_page.h"

namespace cad {

// `sheet_number` counts from 1 up to `sheet_count`.
std::expected<EngineeringPage, CadError> compose_engineering_page(const DrawingSheetPage& page,
                                                                  std::uint64_t sheet_number,
                                                                  std::uint64_t sheet_count);

}  // namespace cad
