#include "ui/drawing_properties_panel.h"

#include <utility>

#include "ui/app_state.h"
#include "ui/drawing_dimension_properties.h"
#include "ui/drawing_sheet_properties.h"
#include "ui/drawing_working_copy.h"

namespace cad::ui {

void drawing_properties_panel(UiContext& ctx, AppState& state) {
    DrawingModeState& dm = state.drawing_mode;
    DrawingDocument before = collect_drawing_sheets(dm);
    // Read once, so a style picked this frame changes the captions from the next frame on.
    const bool engineering = dm.working.format_style == SheetFormatStyle::Engineering;

    drawing_dimension_block(ctx, state);
    drawing_sheet_properties(ctx, state, engineering);
    // TODO(overall dimensions, view edit sections): drawn here, inside the frame's undo step.

    record_sheets_undo(dm, std::move(before));
    // TODO(refresh from saved source): drawn here; its commands record their own undo steps.

    drawing_print_note(ctx, engineering);
}

}  // namespace cad::ui
