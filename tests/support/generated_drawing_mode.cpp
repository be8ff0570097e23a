#include "support/generated_drawing_mode.h"

#include <algorithm>
#include <cmath>

#include "cad_core/fatal.h"
#include "drawing/dimension_text.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad::ui {

DrawingModeState drawing_mode_from_views(std::vector<Layer> layers, std::vector<DrawingView> views,
                                         std::optional<StandardViews> standard_views) {
    DrawingModeState state = default_drawing_mode_state();
    state.working.sheet.layers = std::move(layers);
    state.working.views = std::move(views);
    state.working.standard_views = std::move(standard_views);
    // Without a baseline, Discard could not take a generated drawing back to what it was.
    state.baseline = collect_drawing_sheets(state);
    state.baseline_link = state.live_source_link;
    return state;
}

}  // namespace cad::ui
