#pragma once
// The whole drawing as one PDF, a page per sheet in sheet order, for the tests that check every
// sheet's page at once; the program's export writes the active sheet (save_drawing_pdf).

#include <expected>
#include <string>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

// One page per sheet, in sheet order; "drawing PDF: drawing has no sheets" for none. The first
// sheet that fails ends the export with its error.
std::expected<std::string, CadError> export_drawing_pdf(const DrawingDocument& drawing);

}  // namespace cad
