// The hover line and the small texts around it.

#include "ui/drawing/core/drawing_selection_rows.h"

#include "cad_core/unicode.h"
#include "document/history.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

std::optional<std::string> hover_status_text(const DocumentSession& app) {
    // An absent item and an item of kind None both count as no hover, so the dereference below is
    // reached only when there is an item to label.
    if (!app.hovered || app.hovered->kind == SelectionKind::None) return std::nullopt;
    return "Hover: " + selection_entity_label(app.part, app.rebuild_result().bodies, *app.hovered);
}

std::optional<std::string> working_view_name_upper(const DrawingModeState& state, ViewId view) {
    // The first view with the id wins, and the answer is a string of its own, so it outlives later
    // changes to the list.
    for (const DrawingView& v : state.working.views)
        if (v.id == view) return ascii_upper(v.name);
    return std::nullopt;
}

}  // namespace cad::ui
