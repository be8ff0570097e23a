#pragma once
// Whether the model is in a state a drawing can be made from: the assembly counterpart of
// `model_ready_for_drawing`, and the two gates the executor runs before the drawing commands
// (New Drawing and Open Drawing Sheet) and the drawing exports. Pure reads of the application
// state on the user-interface thread; the registry's availability rules call them every frame,
// so they only look at fields and the tab's model cache.

#include <optional>
#include <string>
#include <string_view>
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The part rebuilt cleanly (no rebuild wanted or in flight, no failed active feature, no rebuild
// errors or messages, no feature being created or edited) and shows at least one body.
bool model_ready_for_drawing(ConstDrawingContext context);
// Drawing mode with views on the open sheet.
bool open_sheet_with_views(const DocumentSession& session);
// Why the drawing cannot cut new views from its source model; none: it can.
std::optional<std::string_view> drawing_section_source_refusal(ConstDrawingContext context);
// Why Standard 3 View cannot fill the open sheet; none: it can. Drawing mode, an empty sheet, then
// the source refusal.
std::optional<std::string_view> standard_three_view_blocker(ConstDrawingContext context);

// True when the assembly can be drawn: it is not waiting for a refresh, no component is being
// moved or dragged (assembly mode), and every component that is shown (not suppressed, visible
// in the active display state, inside the isolated set while isolating) has its model loaded,
// at least one of them with something to draw (a sub-assembly mesh with a triangle, or a part
// body its document shows). A shown component whose model is still loading makes it false.
bool assembly_has_visible_parts(const DocumentSession& session);

// New Drawing and Open Drawing Sheet may open a model drawing: part or assembly mode, no part
// edited in context, no feature page or feature edit open, and the model ready (the part
// rebuilt cleanly, or the assembly drawable).
bool cmd_prepare_drawing(ConstDrawingContext context);

// The drawing exports may run: the part ready for a drawing, the assembly drawable, or in
// drawing mode a sheet whose active sheet has a view. False in every other mode.
bool check_drawing_export(ConstDrawingContext context);

// What a drawing command says when its gate is closed: "No drawing sheet to export" in drawing
// mode, otherwise "Finish the current edit and successfully rebuild a visible model before
// creating or exporting a drawing".
std::string drawing_readiness_refusal(const DocumentSession& session);

}  // namespace cad::ui
