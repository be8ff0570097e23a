/*
 * Paints short-lived planes, preview axes and coordinate frames as 2D painter calls, after
 * projecting their points through the camera. draw_reference_overlays reads the application state,
 * decides what applies and hands plain values to the smaller painting functions. Both plane cases
 * go through overlay_of and share draw_reference_plane_overlay, while axes and triads project
 * their own end points. The order of the calls decides what is painted over what.
 */
#include "ui/view3d/reference_overlays.h"

#include <array>

#include "document/bodies.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"
#include "ui/view3d/feature_markers.h"
#include "ui/view3d/plane_drag.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"
#include "ui/view3d/viewport_routines.h"

namespace cad::ui {

using cad::operator+;
using cad::operator*;

namespace {

constexpr std::array<std::uint8_t, 3> kDragColor{255, 190, 90};
constexpr std::array<std::uint8_t, 3> kPageColor{255, 214, 70};
constexpr double kPreviewHalfSize = 150;

// One row of the triad table. The pointer to member picks the direction out of whichever frame is
// being painted, so one loop serves the three axes.
struct TriadAxis {
    Vec3 CoordinateSystemValue::*axis;
    Color32 color;
    std::string_view letter;
};
constexpr std::array<TriadAxis, 3> kTriadAxes{{
    {&CoordinateSystemValue::x_axis, Color32{230, 70, 70, 255}, "X"},
    {&CoordinateSystemValue::y_axis, Color32{90, 200, 90, 255}, "Y"},
    {&CoordinateSystemValue::z_axis, Color32{80, 130, 235, 255}, "Z"},
}};
constexpr Color32 kTriadOrigin{240, 244, 250, 255};

// Normalizing both axes makes half_size a true length in the plane, whatever scale the incoming
// axes have. Setting highlighted makes scene_plane choose the stronger fill and outline, so a
// preview stands out from resting planes.
PlaneOverlay overlay_of(const Plane& plane, std::string name, std::array<std::uint8_t, 3> color) {
    PlaneOverlay o;
    o.origin = plane.origin;
    o.u = normalized(plane.x_axis);
    o.v = normalized(plane.y_axis);
    o.half_size = kPreviewHalfSize;
    o.name = std::move(name);
    o.color = color;
    o.highlighted = true;
    return o;
}

Color32 rgb(std::array<std::uint8_t, 3> c) { return {c[0], c[1], c[2], 255}; }

}  // namespace

PlaneOverlay plane_drag_overlay(const PlaneDragState& drag, UnitSystem units) {
    return overlay_of(plane_drag_preview(drag), plane_drag_label(drag.current_offset, units), kDragColor);
}

void paint_preview_axis(Painter& painter, const Camera& camera, const Rect& viewport, const Vec3& start,
                        const Vec3& end, std::string_view label) {
    const auto a = view_point(camera, viewport, start);
    const auto b = view_point(camera, viewport, end);
    // A line needs both ends on screen coordinates, so one end behind the eye drops the label as
    // well.
    if (!a || !b) return;
    painter.line(*a, *b, {2.0f, rgb(kPageColor)});
    if (!label.empty()) {
        painter.text(*a + Pos2{8, 0}, TextAlign::LeftCenter, label, FontRequest{12.5f, FontFamily::proportional()},
                     rgb(kPageColor));
    }
}

void paint_reference_geometry_preview(Painter& painter, const Camera& camera, const Rect& viewport,
                                      const ReferenceGeometryPreview& preview, bool dark) {
    // Plane and axis are tested separately, so a preview holding both gets both painted, each with
    // the same label.
    if (preview.plane) {
        draw_reference_plane_overlay(painter, camera, viewport, overlay_of(*preview.plane, preview.label, kPageColor),
                                     dark);
    }
    if (preview.axis)
        paint_preview_axis(painter, camera, viewport, preview.axis->start, preview.axis->end, preview.label);
}

void paint_coordinate_triad(Painter& painter, const Camera& camera, const Rect& viewport,
                            const CoordinateSystemValue& frame) {
    // One projector serves all four points, so the camera matrices are worked out once per triad;
    // view_point would rebuild them for each point.
    const ViewProjector project(camera, viewport);
    const auto origin = project(frame.origin);
    if (!origin) return;
    for (const TriadAxis& axis : kTriadAxes) {
        // The axis vector is scaled as it comes, without normalizing, so the drawn length is right
        // only for unit axes.
        const auto end = project(frame.origin + kCoordinateAxisLength * (frame.*axis.axis));
        if (!end) continue;
        painter.line(*origin, *end, {2.5f, axis.color});
        painter.text(*end + Pos2{3, -3}, TextAlign::LeftCenter, axis.letter,
                     FontRequest{11.0f, FontFamily::proportional()}, axis.color);
    }
    // Painted last so that the dot covers the place where the three lines meet.
    painter.circle_filled(*origin, 2.5f, kTriadOrigin);
}

void draw_reference_overlays(Painter& painter, const AppState& app, const Rect& viewport) {
    const bool dark = app.theme == ThemeMode::dark;
    if (view3d_live_tab(app).plane_drag) {
        draw_reference_plane_overlay(
            painter, app.active_session().camera, viewport,
            plane_drag_overlay(*view3d_live_tab(app).plane_drag, app.active_session().part.units), dark);
    }
    const ViewOverlayHooks& hooks = app.hooks.overlays;
    if (hooks.reference_geometry_preview) {
        if (auto preview = hooks.reference_geometry_preview(ConstPartContext{app}))
            paint_reference_geometry_preview(painter, app.active_session().camera, viewport, *preview, dark);
    }
    if (app.active_session().editor_mode != EditorMode::Assembly &&
        app.active_session().editor_mode != EditorMode::Drawing) {
        for (const FeatureNode& node : app.active_session().part.features) {
            if (node.suppressed || !std::holds_alternative<CoordinateSystem>(node.def) ||
                !is_datum_visible(app.active_session().part, node.id))
                continue;
            // A node for which reference_frame_overlay yields nothing is passed over and the loop
            // goes on.
            if (auto shown = reference_frame_overlay(node, app.active_session().rebuild_result().feature_results,
                                                     app.active_session().selection))
                paint_coordinate_triad(painter, app.active_session().camera, viewport, shown->frame);
        }
    }
    // Called whatever the editor mode is; the sketch mode itself decides whether anything appears.
    viewport_mode(EditorMode::Sketch).paint_overlays(painter, viewport, app);
    if (app.active_session().editor_mode == EditorMode::Assembly && hooks.move_triad)
        hooks.move_triad(painter, app.active_session(), viewport);
}

}  // namespace cad::ui
