/*
 * Finds the 3D point a click would place and turns panel choices and clicks into sketch edits.
 * Existing points are compared with the pointer on screen and come first; failing that, the
 * pointer ray is met with the sketch's active plane. Panel choices and clicks share one
 * Sketch3dModeState, which holds the tool, the hover and a line's start. A click uses up the
 * stored hover, so one has to be stored again before the next click can act.
 */
#include "ui/sketch/sketch3d_placement.h"

#include <cmath>
#include <limits>
#include <utility>

#include "document/part_edits.h"
#include "document/undo.h"
#include "sketch/sketch3d_points.h"
#include "ui/sketch/sketch3d_overlay.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/view3d/floating_bars.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

namespace {

float screen_distance(Pos2 a, Pos2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Keeps the candidate nearest to the pointer within the tolerance (a point exactly at the
// tolerance counts). Of two at the same distance, as the two ends of a line seen end-on, the one
// offered first stays, so the pick does not change with how many points lie behind it.
class NearestScreenPoint {
public:
    NearestScreenPoint(const Camera& camera, const Rect& view, Pos2 pointer, float tolerance)
        : project_(camera, view), pointer_(pointer), best_distance_(tolerance) {}
    void offer(const Vec3& p) {
        const auto at = project_(p);
        if (!at) return;
        const float d = screen_distance(*at, pointer_);
        // The first hit is measured against the tolerance itself, later ones against the best so
        // far: at tolerance 8, a point 8.0 away is taken and a second one 8.0 away is not.
        if (best_ ? d < best_distance_ : d <= best_distance_) {
            best_distance_ = d;
            best_ = p;
        }
    }
    [[nodiscard]] const std::optional<Vec3>& best() const { return best_; }

private:
    ViewProjector project_;
    Pos2 pointer_;
    float best_distance_;
    std::optional<Vec3> best_;
};

}  // namespace

std::optional<Vec3> sketch3d_snap_pick(const Camera& camera, const Rect& view, Pos2 pointer,
                                       const sketch::Sketch3d& sketch, float tolerance) {
    NearestScreenPoint nearest(camera, view, pointer, tolerance);
    for (const Vec3& p : sketch3d_candidate_points(sketch.entities)) nearest.offer(p);
    return nearest.best();
}

std::optional<Sketch3dHover> sketch3d_point_under_pointer(const Camera& camera, const Rect& view, Pos2 pointer,
                                                          const sketch::Sketch3d& sketch) {
    if (auto p = sketch3d_snap_pick(camera, view, pointer, sketch, kSketch3dSnapPixels))
        return Sketch3dHover{*p, Sketch3dSnap::SketchPoint};
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(view.width() > 0) || !(view.height() > 0)) return std::nullopt;
    // The ray wants coordinates from the view's own corner, so a pointer at x 150 in a view
    // starting at x 100 is passed as 50.
    const Ray ray = screen_ray(camera, pointer.x - view.min.x, pointer.y - view.min.y, view.width(), view.height());
    if (auto p = ray_plane_point(ray.origin, ray.direction, sketch3d_plane_normal(sketch.active_plane)))
        return Sketch3dHover{*p, Sketch3dSnap::Plane};
    return std::nullopt;
}

void sketch3d_forget_input(Sketch3dModeState& input) {
    input.line_start.reset();
    input.hover.reset();
}

void apply_sketch3d_panel(AppState& app, const SketchId& sketch, const Sketch3dPanelResult& result) {
    Sketch3dModeState& input = sketch_tab_state(app.active_session()).sketch3d;
    if (result.tool) {
        input.tool = *result.tool;
        sketch3d_forget_input(input);
    }
    if (result.cancel) sketch3d_forget_input(input);
    if (result.plane) {
        const auto node = app.active_session().part.sketches_3d.find(sketch);
        // Picking the plane already in use adds no undo step and keeps a started line.
        if (node != app.active_session().part.sketches_3d.end() && node->second.sketch.active_plane != *result.plane) {
            undo_switch_3d_sketch_plane(app.active_session().part_history(), app.active_session().part, sketch,
                                        *result.plane);
            // The hover was worked out for the old plane, so it goes together with the line start.
            sketch3d_forget_input(input);
        }
    }
    if (result.exit) {
        sketch3d_forget_input(input);
        finish_sketch(app);
    }
}

void sketch3d_click(SketchContext context, const SketchId& sketch) {
    Sketch3dModeState& input = sketch_tab_state(context.session).sketch3d;
    // Taken out before the first return, so even a click that fails leaves no hover behind.
    const std::optional<Sketch3dHover> hover = std::exchange(input.hover, std::nullopt);
    if (!hover) return;
    const auto node = context.session.part.sketches_3d.find(sketch);
    if (node == context.session.part.sketches_3d.end()) {
        context.status_text = "3D sketch could not be resolved";
        return;
    }
    if (input.tool == Sketch3dTool::Point) {
        if (undo_add_3d_point(context.session.part_history(), context.session.part, sketch, hover->point))
            context.status_text = "3D point added";
        return;
    }
    if (!input.line_start) {
        // The first click changes only the mode's state; the document is untouched until the
        // second.
        input.line_start = hover->point;
        return;
    }
    if (add_3d_sketch_line(context, sketch, node->second.sketch, *input.line_start, hover->point)) {
        context.status_text = "3D line added";
        // Lines do not chain: the end is not kept as the next start, so the next line takes two
        // clicks again.
        input.line_start.reset();
    }
}

}  // namespace cad::ui
