#pragma once
// The one-click feature rows offered for a selection of edges or faces: Fillet R3 and Chamfer 1
// for edges; Shell, Offset Surface, Draft, a new sketch, the Split Line intersection and
// silhouette rows and Move Face for faces. Each row either opens the feature's page on a copy of
// the definition it is handed, adds the feature at once (one undo step "add feature"), starts a
// sketch, or asks for a preview; the rows keep no state of their own. The Properties panel's face
// and edge sections (quick_sections.h) draw the headings, counts and value fields around them and
// assemble their definitions from the selection. Drawn every frame on the UI thread.

#include <cstdint>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "ui/state/part_context.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// Asks for the preview of a new feature's definition unless it is the one last dismissed with
// Cancel, which stays hidden until the definition changes.
void offer_feature_preview(PartContext context, FeatureDef definition);

// The live preview is one of a new feature's definition (a quick row's or a page's), not of an
// edit of a feature in the history.
bool new_feature_preview_live(const DocumentSession& session);
// The live preview was made from exactly this new-feature definition.
bool preview_matches_quick_feature(ConstPartContext context, const FeatureDef& definition);

// The split line a button of the rows makes: the body, the faces in selection order, and for
// `choice` 0 to 2 the intersection with the XY, YZ or XZ plane, for 3 to 5 the silhouette along
// X, Y or Z.
SplitLine quick_split_line(const BodyId& body, const std::vector<GeometryRef>& faces, std::uint8_t choice);

// "Fillet R3", "Chamfer 1".
void fillet_chamfer_row(UiContext& ctx, PartContext context, const std::vector<SelectionItem>& edges);
// "Preview Shell", "Create Shell", "Cancel".
void shell_row(UiContext& ctx, PartContext context, const Shell& shell);
// "Preview Offset Surface", "Create Offset Surface", "Cancel".
void offset_surface_row(UiContext& ctx, PartContext context, const OffsetSurface& offset);
// "Create Draft": the row previews nothing, so it offers nothing to cancel.
void draft_row(UiContext& ctx, PartContext context, const Draft& draft);
// A sketch on "XY", "YZ", "XZ" or the "Selected planar face" (the face item handed in), then
// "Create Sketch"; the face choice is disabled unless that face is planar. The choice is kept by
// the toolkit under the row's id and starts on the face.
void new_sketch_row(UiContext& ctx, AppState& app, const SelectionItem& face);
// "Intersection:" XY YZ XZ, then "Silhouette:" X Y Z.
void split_line_rows(UiContext& ctx, PartContext context, const BodyId& body, const std::vector<GeometryRef>& faces);
// "Preview Move Face", "Create Move Face", "Cancel"; the panel draws it only for a non-zero offset.
void move_face_row(UiContext& ctx, PartContext context, const MoveFace& move);

}  // namespace cad::ui
