/*
 * Comparison recurses member by member; a NaN coordinate makes a page unequal to itself.
 */
#include "drawing/drawing_ir.h"

namespace cad {

bool operator==(const DrawingSheetPage&, const DrawingSheetPage&) = default;
bool operator==(const DrawingDocument&, const DrawingDocument&) = default;

}  // namespace cad
