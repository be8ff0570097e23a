#pragma once
// Standard views that a refresh made larger, moved where their drawings came to cover one another
// or a table of the sheet: the front view stays, and the row and the column of New Drawing's
// grid beside it move away from it, keeping the views aligned with it, to the gutter they had
// from the front view's row and column, and on past the bill of materials or the revision table
// they would cover. The re-projection of a sheet calls it once the views have their new edges.
// Pure; any thread.

#include <string>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// `before` is the page as it was before the refresh, `page` the refreshed one, changed in place.
// Nothing moves unless the page has all four standard views and something now collides that did
// not collide before (a sheet the user laid out with views over one another stays so). Answers
// the names of the views that moved, in page order.
std::vector<std::string> move_grown_views_clear(const DrawingSheetPage& before, DrawingSheetPage& page);

}  // namespace cad
