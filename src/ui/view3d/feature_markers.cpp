/*
 * Finds which reference point or coordinate system a click lands on by measuring in screen space.
 * Each shown feature's marker is resolved from the last rebuild's results, projected through the
 * session camera, and its pixel distance to the pointer offered to one running best. Points go
 * through the loop before coordinate systems, and that order settles ties.
 */
#include "ui/view3d/feature_markers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "document/bodies.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/viewport_routines.h"
#include "viewport/camera.h"

namespace cad::ui {

using cad::operator+;
using cad::operator*;

namespace {

struct Screen {
    double x = 0, y = 0;
};

std::optional<Screen> project(const DocumentSession& session, const Rect& view, const Vec3& p) {
    // The camera answers relative to the view's corner, so the corner is added to match the
    // pointer: with the view at (200, 40), a projected (10, 5) becomes (210, 45). A point the
    // camera cannot project gives none, and callers skip it.
    const auto s = camera_world_to_screen(session.camera, p, view.width(), view.height());
    if (!s) return std::nullopt;
    return Screen{view.min.x + (*s)[0], view.min.y + (*s)[1]};
}

double distance(Screen a, Screen b) { return std::hypot(a.x - b.x, a.y - b.y); }

// From the pointer to the segment a-b; a segment too short to have a direction counts as a.
double distance_to_segment(Screen p, Screen a, Screen b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 <= 1.1920929e-07) return distance(p, a);
    // Clamping keeps the nearest point on the segment instead of its endless line. For a = (0, 0),
    // b = (10, 0) and p = (13, 4), the raw 1.3 becomes 1 and the distance is 5, not 4.
    const double s = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return distance(p, {a.x + s * dx, a.y + s * dy});
}

// Whether a marker feature of kind T is shown in the view.
template <class T>
bool marker_shown(const DocumentSession& session, const FeatureNode& node) {
    return !node.suppressed && std::holds_alternative<T>(node.def) && is_datum_visible(session.part, node.id);
}

}  // namespace

std::optional<FeatureId> pick_feature_marker(const DocumentSession& session, const Rect& view, Pos2 pointer) {
    const Screen at{pointer.x, pointer.y};
    std::optional<FeatureId> best;
    double best_distance = kMarkerPickPixels;
    auto offer = [&](const FeatureId& id, double d) {
        // Within reach, and strictly nearer than every marker met before.
        if (d <= kMarkerPickPixels && (!best || d < best_distance)) {
            best = id;
            best_distance = d;
        }
    };
    const FeatureOutcomes& results = session.rebuild_result().feature_results;
    for (const FeatureNode& node : session.part.features) {
        if (!marker_shown<ReferencePoint>(session, node)) continue;
        const auto marker = reference_point_overlay(node, results, session.selection);
        if (!marker) continue;
        if (auto p = project(session, view, marker->point)) offer(node.id, distance(at, *p));
    }
    for (const FeatureNode& node : session.part.features) {
        if (!marker_shown<CoordinateSystem>(session, node)) continue;
        const auto marker = reference_frame_overlay(node, results, session.selection);
        if (!marker) continue;
        const CoordinateSystemValue& frame = marker->frame;
        const std::optional<Screen> origin = project(session, view, frame.origin);
        // The three axes start at the origin, so without its projection the whole feature is
        // passed over. An axis end that fails to project drops only that axis.
        if (!origin) continue;
        offer(node.id, distance(at, *origin));
        for (const Vec3& axis : std::array{frame.x_axis, frame.y_axis, frame.z_axis}) {
            if (auto end = project(session, view, frame.origin + kCoordinateAxisLength * axis))
                offer(node.id, distance_to_segment(at, *origin, *end));
        }
    }
    return best;
}

}  // namespace cad::ui
