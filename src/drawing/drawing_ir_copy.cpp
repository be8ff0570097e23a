/*
 * Copies pages member by member; view ids stay unchanged, so links still hold.
 */
#include "drawing/drawing_ir.h"

namespace cad {

DrawingSheetPage::DrawingSheetPage(const DrawingSheetPage&) = default;

}  // namespace cad
