/*
 * Collects what the layout needs from a session and passes it on to the cad functions: the paper
 * scale, whether components are shown moved, and whether an assembly is edited.
 */
#include "ui/drawing/core/standard_drawing_views.h"

#include "assembly/assembly_explode.h"
#include "drawing/dimension_text.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

bool any_component_exploded(const DocumentSession& session) {
    if (session.editor_mode != EditorMode::Assembly) return false;
    const ExplodedView& view = session.assembly().exploded_view;
    if (!view.exploded) return false;
    const auto offsets = build_explode_offsets(view);
    for (const ComponentInstance& component : session.assembly().components) {
        // A component without an entry in the offsets counts as unmoved, while a single offset
        // such as {0, 0, 5} settles the answer.
        const auto it = offsets.find(component.id);
        if (it == offsets.end()) continue;
        // A NaN offset counts as a move: it is not zero.
        if (!(it->second[0] == 0) || !(it->second[1] == 0) || !(it->second[2] == 0)) return true;
    }
    return false;
}

// The explicit cad:: is needed because this function hides the one of the same name from ordinary
// lookup inside cad::ui.
std::vector<CylinderMark> cosmetic_thread_marks(const DocumentSession& session) {
    return cad::cosmetic_thread_marks(session.rebuild_result().cosmetic_thread_rings);
}

std::expected<SheetViewLayers, std::string> layout_sheet_views(ConstDrawingContext context,
                                                               std::span<const ShapeHandle> shapes,
                                                               std::span<const CylinderMark> threads) {
    // The scale is read from the drawing mode's working copy, so the layout follows a scale edited
    // there.
    return cad::layout_sheet_views(
        context.kernel(), shapes, threads,
        SheetViewsLook{require_paper_scale(drawing_mode_state(context.session).working.pdf_options.scale),
                       any_component_exploded(context.session), context.session.editor_mode == EditorMode::Assembly});
}

}  // namespace cad::ui
