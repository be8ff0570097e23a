/*
 * Projects world points into the view rectangle and lets the pointer slide the section plane along
 * its normal. The handle is not stored: the step and the painting both derive it from the
 * session's plane, offset and camera, so it follows either when they change. What lasts between
 * frames is the session's drag flag and the offset the drag began at. The step turns the pointer's
 * travel since the press into millimetres through the handle's screen direction, then sets the new
 * offset.
 */
#include "ui/view3d/section_handle.h"

#include <cmath>

#include "cad_core/mat4.h"
#include "ui/state/app_state.h"
#include "viewport/view_math.h"

namespace cad::ui {

using cad::operator+;
using cad::operator*;

namespace {

constexpr Color32 kSectionIdle = Color32::opaque(255, 170, 40);
constexpr Color32 kRing = Color32::opaque(240, 244, 250);

Pos2 scaled(Pos2 v, double s) { return {static_cast<float>(v.x * s), static_cast<float>(v.y * s)}; }

}  // namespace

// At 2 pixels per point the band is 11 points. A density that is not finite, or is 0.25 or less,
// counts as 1 and gives 22, which also keeps the division away from zero.
float handle_grab_band(float pixels_per_point) {
    const float ppp = std::isfinite(pixels_per_point) && pixels_per_point > 0.25f ? pixels_per_point : 1.0f;
    return 22.0f / ppp;
}

std::optional<Pos2> world_to_screen(const Camera& camera, const Rect& view, const Vec3& point) {
    const double width = view.width();
    const double height = view.height();
    const double aspect = width / std::max(height, 1.0);
    const auto clip = transform_homogeneous(camera_matrices(camera, aspect), {point[0], point[1], point[2], 1.0});
    // Written as a negated test so that a NaN w is refused along with zero and negative ones,
    // before the divisions below.
    if (!(clip[3] > 1e-9)) return std::nullopt;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    // An orthographic view keeps w at 1: what lies behind the eye has a positive view depth.
    if (camera.projection == Projection::Orthographic) {
        const auto v = transform_homogeneous(camera_view_matrix(camera), {point[0], point[1], point[2], 1.0});
        if (v[2] >= 0) return std::nullopt;
    }
    // Screen y grows downwards, so ny is flipped: nx = 0, ny = 1 lands in the middle of the top
    // edge.
    return Pos2{static_cast<float>(view.min.x + (1.0 + nx) * 0.5 * width),
                static_cast<float>(view.min.y + (1.0 - ny) * 0.5 * height)};
}

// ---- the section handle -------------------------------------------------------------------------

std::optional<SectionHandle> section_handle_position(const DocumentSession& session, const Rect& view) {
    const PlaneFrame plane = standard_plane_at(static_cast<int>(session.section_plane), session.section_offset);
    const Vec3 normal = plane.normal();
    const auto at = world_to_screen(session.camera, view, plane.origin);
    const auto further = world_to_screen(session.camera, view, plane.origin + normal);
    if (!at || !further) return std::nullopt;
    const Pos2 per_mm = *further - *at;
    // When the normal runs along the line of sight, both points nearly coincide and give no
    // direction to drag in. Refusing that here also lets the painting divide by this length.
    if (!(length(per_mm) >= 0.001f)) return std::nullopt;
    return SectionHandle{*at, per_mm};
}

std::optional<double> section_drag_offset(double start, Pos2 moved, Pos2 per_mm) {
    const double sq = static_cast<double>(per_mm.x) * per_mm.x + static_cast<double>(per_mm.y) * per_mm.y;
    // The travel is projected onto per_mm and divided by its squared length, so sideways motion
    // changes nothing. With per_mm (3, 4), moved (6, 8) and start 10, the sum is 10 + 50 / 25 =
    // 12.
    if (!(sq > 1e-6)) return std::nullopt;
    const double offset =
        start + (static_cast<double>(moved.x) * per_mm.x + static_cast<double>(moved.y) * per_mm.y) / sq;
    if (!std::isfinite(offset)) return std::nullopt;
    return offset;
}

bool section_handle_step(DocumentSession& session, const Rect& view, const HandlePointer& input) {
    if (!session.section_view_enabled) {
        session.section_drag_active = false;
        return false;
    }
    const std::optional<SectionHandle> handle = section_handle_position(session, view);
    // The view's one control for the kept side: a double click on the handle flips it.
    if (!session.section_drag_active && input.double_clicked && handle && input.pointer &&
        length(*input.pointer - handle->at) <= handle_grab_band(input.pixels_per_point)) {
        // Returning here keeps the double click from also starting a drag in the same frame.
        toggle_section_option(session);
        return true;
    }
    if (!session.section_drag_active) {
        if (!input.drag_started || !input.press || !handle) return false;
        // The press point is tested, not the pointer, which may have moved off the handle by the
        // time the drag is reported.
        if (length(*input.press - handle->at) > handle_grab_band(input.pixels_per_point)) return false;
        session.section_drag_active = true;
        // Later frames add the whole travel since the press to this fixed value, so steps do not
        // accumulate.
        session.section_drag_start_offset = session.section_offset;
    }
    // A frame without a handle or pointer leaves the offset as it is, and the drag goes on.
    if (handle && input.pointer && input.press)
        if (auto offset =
                section_drag_offset(session.section_drag_start_offset, *input.pointer - *input.press, handle->per_mm))
            set_section_offset(session, *offset);
    // Cleared after the offset is set, so the releasing frame's motion still counts and that frame
    // still returns true.
    if (input.drag_stopped) session.section_drag_active = false;
    return true;
}

void paint_section_handle(Painter& painter, const DocumentSession& session, const Rect& view,
                          std::optional<Pos2> pointer) {
    if (!session.section_view_enabled) return;
    const std::optional<SectionHandle> handle = section_handle_position(session, view);
    if (!handle) return;
    const Pos2 unit = scaled(handle->per_mm, 1.0 / length(handle->per_mm));
    const bool hot = session.section_drag_active || (pointer && length(*pointer - handle->at) <= 14.0f);
    const Color32 colour = hot ? kHandleColour : kSectionIdle;
    painter.line(handle->at - scaled(unit, 28.0), handle->at + scaled(unit, 28.0), Stroke{2.0f, colour});
    painter.circle_filled(handle->at, 7.0f, colour);
    painter.circle_stroke(handle->at, 7.0f, Stroke{1.5f, kRing});
}

}  // namespace cad::ui
