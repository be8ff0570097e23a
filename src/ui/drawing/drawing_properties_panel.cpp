#include "ui/drawing/drawing_properties_panel.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <utility>

#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_dimension_properties.h"
#include "ui/drawing/drawing_overall_dimensions.h"
#include "ui/drawing/drawing_refresh_block.h"
#include "ui/drawing/drawing_sheet_properties.h"
#include "ui/drawing/drawing_view_edit_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void drawing_properties_panel(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands) {
    DrawingModeState& dm = drawing_mode_state(context.session);
    DrawingDocument before = collect_drawing_sheets(dm);
    // Read once, so a style picked this frame changes the captions from the next frame on.
    const bool engineering = dm.working.format_style == SheetFormatStyle::Engineering;

    drawing_dimension_block(ctx, context);
    drawing_sheet_properties(ctx, context.session, engineering);
    overall_dimension_menu(ctx, context);
    drawing_view_edit_sections(ctx, context, commands);

    record_sheets_undo(dm, std::move(before));
    // After the frame's step: the refresh commands record their own.
    drawing_refresh_block(ctx, context, commands);

    drawing_print_note(ctx, engineering);
}

std::function<void(UiContext&)> properties_panel_closure(DrawingContext context, DrawingViewCommands& commands) {
    return [context, &commands](UiContext& ctx) { drawing_properties_panel(ctx, context, commands); };
}

}  // namespace cad::ui
