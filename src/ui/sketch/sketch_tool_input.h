#pragma once
// The drawing tools of sketch mode as the pointer input drives them: the snapped cursor
// (sketch points, model points and edges, alignment guides; Ctrl turns snapping off), one click
// of the active tool, press-drag-release drawing, the rubber band between the clicks, and the
// end of the multi-click tools. Every shape lands as one undo step with its inferred relations.
// UI thread only.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "geometry/profile.h"
#include "sketch/arc_points.h"
#include "sketch/sketch.h"
#include "sketch/snap.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/app_command.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;
struct Response;

// The cursor as the tools receive it: what it snapped to, the relations a click there adds,
// the position and a horizontal or vertical hint.
struct PointPick {
    sketch::SnapResult snap;
    [[nodiscard]] SketchPoint position() const { return snap.point; }
};

// One alignment guide: through the anchor's x (vertical) or its y (horizontal).
struct AnchorGuide {
    SketchPoint anchor{};
    bool vertical = false;
};

PointPick pick_with_model_snap(ConstSketchContext context, const SketchId& sketch, SketchPoint p,
                               std::optional<SketchPoint> anchor, double tolerance, bool snapping_off);
std::pair<PointPick, std::vector<AnchorGuide>> snap_to_anchor_guides(ConstSketchContext context, const SketchId& sketch,
                                                                     SketchPoint p, std::optional<SketchPoint> anchor,
                                                                     double tolerance, bool snapping_off,
                                                                     const PointPick& first);
PointPick pick_point_with_inference(ConstSketchContext context, const SketchId& sketch, SketchPoint p,
                                    std::optional<SketchPoint> anchor, double tolerance, bool snapping_off);

// One primary click of the active tool at the pick.
void sketch_tool_commit(SketchContext context, const SketchId& sketch, const PointPick& pick, double tolerance);
// The press-drag-release form of the two-click tools; true when it used the pointer this frame.
bool drag_to_draw(UiContext& ctx, SketchContext context, const Rect& view, const Response& response, const Plane& frame,
                  const SketchId& sketch, double tolerance);
// The rubber band between a two-click tool's first click and the cursor.
std::vector<sketch::EntityGeo> two_click_tool_preview(SketchTool tool, SketchPoint first, SketchPoint cursor,
                                                      double slot_width, int polygon_sides);
// Ends Polyline, Spline or Arc chaining as a double click does.
void finish_multi_click_tool(SketchContext context, const SketchId& sketch);

}  // namespace cad::ui
