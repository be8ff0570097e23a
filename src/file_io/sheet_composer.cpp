/*
 * Returns a copy of the page's stored sheet, without error paths.
 */
#include "file_io/sheet_composer.h"

namespace cad {

std::expected<DrawingSheet, CadError> compose_sheet(const DrawingSheetPage& page) { return page.sheet; }

}  // namespace cad
