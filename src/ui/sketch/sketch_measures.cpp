/*
 * Gathers the points of unfinished sketch input and previews, and measures how a sketch direction
 * appears on screen. The two preview helpers give an empty list while no session runs, so the
 * point collection appends their outlines without testing for one. The screen measure takes its
 * step from the caller, who gets it from the camera distance.
 */
#include "ui/sketch/sketch_measures.h"

#include <algorithm>
#include <cmath>

#include "cad_core/vec_checks.h"
#include "sketch/entity_hit.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

std::vector<sketch::EntityGeo> offset_session_preview(ConstSketchContext context) {
    std::vector<sketch::EntityGeo> out;
    if (const auto& session = sketch_tab_state(context.session).modify.offset_session)
        for (const sketch::Entity& e : session->preview) out.push_back(e.geo);
    return out;
}
std::vector<sketch::EntityGeo> transform_session_preview(ConstSketchContext context) {
    const auto& session = sketch_tab_state(context.session).modify.transform_session;
    return session ? transform_preview_geometry(*session) : std::vector<sketch::EntityGeo>{};
}

void append(std::vector<Vec2>& out, const std::vector<Vec2>& points) {
    out.insert(out.end(), points.begin(), points.end());
}

}  // namespace

std::vector<Vec2> sketch_fit_points(ConstSketchContext context) {
    const SketchModeState& mode = sketch_mode(context);
    std::vector<Vec2> out;
    if (sketch_mode(context.session).first_point) out.push_back(*sketch_mode(context.session).first_point);
    if (mode.polyline_last_point) out.push_back(*mode.polyline_last_point);
    for (const auto* list : {&mode.polyline_points, &mode.spline_points, &mode.arc_points, &mode.ellipse_points,
                             &mode.three_point_rect_points, &mode.conic_points})
        append(out, *list);
    for (const sketch::EntityGeo& geo : offset_session_preview(context)) append(out, entity_outline_points(geo));
    for (const sketch::EntityGeo& geo : transform_session_preview(context)) append(out, entity_outline_points(geo));
    // Filtering comes last so that it covers the preview outlines as well as the clicks.
    std::erase_if(out, [](const Vec2& p) { return !finite(p); });
    return out;
}

// A camera distance of 500 gives a step of 5; the floor of 1e-6 keeps the step above zero when the
// distance is zero.
double screen_direction_step(ConstSketchContext state) { return std::max(0.01 * state.session.camera.distance, 1e-6); }

std::optional<Pos2> screen_direction_at(const ViewProjector& project, const Plane& frame, double step, Pos2 at, Vec2 p,
                                        Vec2 d) {
    const auto b = project(frame.to_3d(p + d * step));
    if (!b) return std::nullopt;
    const Pos2 v{b->x - at.x, b->y - at.y};
    // Written as a negated comparison so that a NaN length is refused too. The vector returned is
    // not normalised: its length depends on the step.
    if (!(std::hypot(v.x, v.y) > 0.001f)) return std::nullopt;
    return v;
}

}  // namespace cad::ui
