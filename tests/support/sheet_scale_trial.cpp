/*
 * Tries a scale by writing it into the working copy, collecting a snapshot of the sheets and
 * composing the active page from it. Both failure paths put the previous scale back before
 * returning.
 */
#include "support/sheet_scale_trial.h"

#include <algorithm>
#include <cmath>

#include "drawing/dimension_auto.h"
#include "drawing/dimension_text.h"
#include "drawing/engineering_page.h"
#include "drawing/sheet_composer.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

bool try_sheet_scale(DrawingModeState& state, double scale) {
    const double previous = state.working.pdf_options.scale;
    // The scale has to be set before the snapshot is collected, so that the collected page is
    // composed with the trial value.
    state.working.pdf_options.scale = scale;
    DrawingDocument snapshot = collect_drawing_sheets(state);
    DrawingSheetPage& page = snapshot.sheets[snapshot.active_sheet];
    const double paper_scale = require_paper_scale(scale);
    // The automatic dimensions take part in the fit, but only in the snapshot.
    auto added = auto_dimension_views(page.views, page.dimensions, paper_scale);
    if (!added) {
        state.working.pdf_options.scale = previous;
        return false;
    }
    page.dimensions.insert(page.dimensions.end(), added->begin(), added->end());
    // Sheet numbers count from one, so active index 0 is passed as sheet 1.
    const auto composed = compose_engineering_page(page, snapshot.active_sheet + 1, snapshot.sheets.size());
    if (!composed) {
        state.working.pdf_options.scale = previous;
        return false;
    }
    return true;
}

}  // namespace cad::ui
