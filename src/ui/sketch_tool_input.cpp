/*
 * Turns pointer positions into point picks without moving them: pick_point_with_inference forwards
 * to pick_with_model_snap, which stores the given point and leaves the rest of the pick at its
 * defaults. The tool steps change no state, and the preview and arc calls return empty results.
 */
#include "ui/sketch_tool_input.h"

#include "ui/app_state.h"

namespace cad::ui {

// Placeholders until the drawing tools land.
PointPick pick_with_model_snap(const AppState&, const SketchId&, SketchPoint p, std::optional<SketchPoint>, double,
                               bool) {
    PointPick pick;
    pick.snap.point = p;
    return pick;
}
std::pair<PointPick, std::vector<AnchorGuide>> snap_to_anchor_guides(const AppState&, const SketchId&, SketchPoint,
                                                                     std::optional<SketchPoint>, double, bool,
                                                                     const PointPick& first) {
    // The first pick comes back unchanged with an empty guide list, so a caller can use the
    // returned pick in place of its own.
    return {first, {}};
}
PointPick pick_point_with_inference(const AppState& state, const SketchId& sketch, SketchPoint p,
                                    std::optional<SketchPoint> anchor, double tolerance, bool snapping_off) {
    return pick_with_model_snap(state, sketch, p, anchor, tolerance, snapping_off);
}
void sketch_tool_commit(AppState&, const SketchId&, const PointPick&, double) {}
bool drag_to_draw(UiContext&, AppState&, const Rect&, const Response&, const Plane&, const SketchId&, double) {
    return false;
}
std::vector<sketch::EntityGeo> two_click_tool_preview(SketchTool, SketchPoint, SketchPoint, double, int) { return {}; }
void finish_multi_click_tool(AppState&, const SketchId&) {}
std::optional<sketch::Arc> three_point_arc(SketchPoint, SketchPoint, SketchPoint) { return std::nullopt; }

}  // namespace cad::ui
