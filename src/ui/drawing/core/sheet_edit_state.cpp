/*
 * Turns the working sheet's scale into a pick reach: scale 0.5 gives 8 mm, scale 2 gives 4.
 */
#include "ui/drawing/core/sheet_edit_state.h"

#include <algorithm>

#include "drawing/dimension_text.h"

namespace cad {

double active_sheet_scale(const SheetEditState& state) { return require_paper_scale(state.working.pdf_options.scale); }

double scaled_pick_radius(const SheetEditState& state) { return std::max(4.0 / active_sheet_scale(state), 4.0); }

}  // namespace cad
