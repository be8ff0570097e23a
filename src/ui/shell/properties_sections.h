#pragma once
// The small sections the Properties panel draws beside the selection: the panel's title and hint
// texts, the document properties with their title-block rows, the solve status of a 2D sketch
// and the summary of a 3D sketch, the reference point, coordinate system and reference axis
// buttons, and the two sketch tests of a base flange. Each decision is a plain function the tests
// call without a frame; the drawing functions are the thin last step. UI thread only.
//
// A title-block row's text is committed when its field gives up the keyboard (Enter, a click
// elsewhere, a set-value request), as one "edit document property" step; typing records nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/feature_body.h"
#include "document/title_block_rows.h"
#include "ui/kit/page_rows.h"

namespace cad::ui {

struct AppState;
struct SelectionItem;
class UiContext;

// ---- texts

// The text as the panel's heading: the font family "title" when the fonts define it, else 14 points.
void panel_title(UiContext& ctx, std::string_view text);
// The text wrapped in the panel's hint colour at `size_pt`, with the same text as hover text.
void hint_text_label(UiContext& ctx, std::string_view text, float size_pt = 12.5f);

// ---- document properties

// "Document properties" (collapsing) holding the title-block rows, then a separator.
void document_component_properties(UiContext& ctx, DocumentSession& session);
// The rows of the part's summary properties; a committed row is one "edit document property".
void property_rows_editor(UiContext& ctx, DocumentSession& session);

// ---- sketches

// The status row of a 2D sketch: an empty sketch reads "Under-constrained (empty sketch)" whatever
// its last solve said.
SketchStatusText sketch_status_of(const sketch::Sketch& sketch);
// The sketch's name as a title and its status row; nothing when there is no such sketch.
void sketch_status_summary(UiContext& ctx, const std::map<SketchId, SketchNode>& sketches, const SketchId& sketch);
// The 3D sketch's name, "Entities: {}" and "Edit 3D Sketch"; "3D sketch no longer exists." when gone.
void sketch_3d_summary(UiContext& ctx, AppState& app, const SelectionItem& item);

// ---- reference geometry

// "Create Reference Point" and "Create Coordinate System", each only when the selection makes one.
void reference_point_cs_page(UiContext& ctx, AppState& app);

// The points of the selection in selection order: rebuilt vertices and existing sketch points.
std::vector<AxisPoint> selection_axis_points(const DocumentSession& session);
// The weak line under the axis button or instead of it, by the number of points.
std::string reference_axis_hint(std::size_t points);
// "Create Reference Axis" for exactly two points, else the hint of how many are selected.
void reference_axis_page(UiContext& ctx, AppState& app);

}  // namespace cad::ui
