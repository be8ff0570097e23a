/*
 * Draws the rows that tell the user about outdated views and the bill of materials, reading the
 * drawing state without changing it. The outdated-views banner comes first and compares the views
 * with the current revisions of both the part and the assembly history. The BOM prompts after it
 * depend on the active tool and on which source the placed BOM has.
 */
#include "ui/drawing_bom_panels.h"

#include "ui/app_state.h"
#include "ui/dialog_rows.h"
#include "ui/drawing_canvas_frame.h"
#include "ui/drawing_mode_state.h"
#include "ui/widgets.h"

namespace cad::ui {

namespace {

using K = DrawingToolKind;

// False without a BOM, so callers need no separate check.
bool has_assembly_bom(const DrawingModeState& mode) {
    return mode.working.bom && mode.working.bom->source == BomSource::Assembly;
}

bool has_part_bom(const DrawingModeState& mode) { return mode.working.bom && mode.working.bom->source == BomSource::Part; }

}  // namespace

void source_and_bom_rows(UiContext& ctx, AppState& state) {
    DrawingModeState& mode = state.drawing_mode;
    const bool dark = state.theme == ThemeMode::dark;

    if (state.editor_mode == EditorMode::Drawing) {
        if (auto text = stale_banner_text(mode, state.part_history.current_revision,
                                          state.assembly_history.current_revision)) {
            // The banner is light amber on the dark theme and dark brown on the light one, to stay
            // readable on either.
            if (dark)
                coloured_label(ctx, *text, 0xe6, 0xc2, 0x7a);
            else
                coloured_label(ctx, *text, 0x7a, 0x50, 0x00);
        }
    }

    // An assembly BOM gets its own title prompt below, so the two Bom prompts never show together.
    if (mode.active_tool == K::Bom && (!mode.working.bom || has_part_bom(mode)))
        label(ctx, "Click the sheet to place the bill of materials. Select or Esc cancels.");

    if (has_assembly_bom(mode)) {
        weak_label(ctx,
                   "Top-level BOM snapshot: includes hidden components and pattern copies; excludes suppressed "
                   "components.");
        if (mode.active_tool == K::Balloon) label(ctx, balloon_prompt(mode, views_have_component_edges(mode)));
        if (mode.active_tool == K::Bom) label(ctx, "Click the sheet to place the BOM title. Select or Esc cancels.");
    }
}

}  // namespace cad::ui
