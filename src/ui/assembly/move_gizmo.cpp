// Hit testing and painting of the component move gizmo; see move_gizmo.h.
#include "ui/assembly/move_gizmo.h"
#include "ui/assembly/core/component_drag_state.h"

#include <algorithm>
#include <cmath>

#include "cad_core/mat4.h"
#include "ui/kit/painter.h"

namespace cad::ui {

// The vector arithmetic of cad, not the screen points of this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;
namespace {

// Rows follow axis_vector's numbering, and square_color reads them through a shifted index, so
// reordering a row recolours both an arrow and a square.
constexpr std::array<std::array<std::uint8_t, 3>, 3> kAxisRgb{{{230, 70, 70}, {90, 200, 90}, {80, 130, 235}}};
constexpr Color32 kOriginDot{240, 244, 250, 255};

// The wrap lets gizmo_square_corners pass square + 1 unchecked: square 2 asks for axis 3, which
// becomes axis 0 and closes the ZX pair.
Vec3 axis_vector(std::uint8_t axis) {
    Vec3 v{0, 0, 0};
    v[axis % 3] = 1;
    return v;
}

// Rounds to nearest and caps before the cast, since a double beyond the range of uint8_t has no
// defined conversion: 90 becomes 126, while 200 would be 280 and becomes 255.
std::uint8_t brighten(std::uint8_t channel) {
    return static_cast<std::uint8_t>(std::min(255.0, std::floor(channel * 1.4 + 0.5)));
}

// Squared distance from p to the segment a-b; a segment shorter than 1e-6 pixels is its start.
double segment_distance_squared(Pos2 p, Pos2 a, Pos2 b) {
    const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
    const double apx = double(p.x) - a.x, apy = double(p.y) - a.y;
    const double len2 = abx * abx + aby * aby;
    double t = 0;
    // t is the foot of the perpendicular along the segment, held between its ends. For a (0,0), b
    // (10,0) and p (13,4) it is 1.3, clamped to 1, and the result is 9 + 16 = 25. Leaving t at 0
    // for a tiny segment also avoids dividing by zero.
    if (len2 >= 1e-12) t = std::clamp((apx * abx + apy * aby) / len2, 0.0, 1.0);
    const double dx = apx - t * abx, dy = apy - t * aby;
    return dx * dx + dy * dy;
}

// Points that do not project are dropped and the rest keep their order, so a ring partly behind
// the camera has its gap bridged by a straight segment.
std::vector<Pos2> visible_projections(const Camera& camera, double width, double height,
                                      const std::vector<Vec3>& points) {
    std::vector<Pos2> out;
    out.reserve(points.size());
    for (const Vec3& p : points)
        if (const auto s = project_to_screen(camera, width, height, p)) out.push_back(*s);
    return out;
}

// All or nothing, unlike the rings: with a corner missing, the remaining points would no longer
// outline the square.
std::optional<std::array<Pos2, 4>> projected_square(const Camera& camera, double width, double height,
                                                    const std::array<Vec3, 4>& corners) {
    std::array<Pos2, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto s = project_to_screen(camera, width, height, corners[i]);
        if (!s) return std::nullopt;
        out[i] = *s;
    }
    return out;
}

// Shoelace sum, left signed: a 4 by 2 rectangle gives 16 or -16 depending on its winding, which
// flips when the square is seen from its other side. Compare its absolute value.
double doubled_area(const std::array<Pos2, 4>& q) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Pos2 a = q[i], b = q[(i + 1) % 4];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

// The cross product tells on which side of each edge p lies; a convex quad holds p when no two
// edges disagree, whichever way it winds. A point on an edge counts as inside. A quad collapsed to
// a point yields only zeros and would accept every p, so gizmo_hit_test checks the area first.
bool inside_quad(const std::array<Pos2, 4>& q, Pos2 p) {
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Pos2 a = q[i], b = q[(i + 1) % 4];
        const double c = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
        if (c > 1e-9) positive = true;
        if (c < -1e-9) negative = true;
    }
    return !(positive && negative);
}

// Square 0 spans axes 0 and 1 and takes row 2; square 1 takes row 0 and square 2 takes row 1.
Color32 square_color(std::uint8_t square, bool highlighted) {
    // The square's colour is that of its plane's normal.
    const auto& rgb = kAxisRgb[(square + 2) % 3];
    return Color32::from_straight(rgb[0], rgb[1], rgb[2], highlighted ? 170 : 90);
}

}  // namespace

Color32 gizmo_axis_color(std::uint8_t axis, bool highlighted) {
    const auto& rgb = kAxisRgb[axis % 3];
    if (!highlighted) return Color32::opaque(rgb[0], rgb[1], rgb[2]);
    return Color32::opaque(brighten(rgb[0]), brighten(rgb[1]), brighten(rgb[2]));
}

// The view is 2 tan(fov_y / 2) d high at distance d, shared among its pixels. With a 90 degree
// field, d = 100 and 1000 pixels, one pixel is 0.2 units, so an 80 pixel arrow is 16 units long.
double gizmo_pixel_size(const Camera& camera, double height, const Vec3& origin) {
    double d = camera.distance;
    if (camera.projection == Projection::Perspective) d = norm(origin - camera_eye(camera));
    // Keeps the size above zero when the origin coincides with the eye; otherwise the whole gizmo
    // would shrink to one point.
    d = std::max(d, 0.000001);
    return 2.0 * std::tan(camera.fov_y / 2) * d / std::max(height, 1.0);
}

std::optional<Pos2> project_to_screen(const Camera& camera, double width, double height, const Vec3& point) {
    const Matrix4 m = camera_matrices(camera, width / std::max(height, 1.0));
    const auto clip = transform_homogeneous(m, {point[0], point[1], point[2], 1.0});
    // In perspective a w of zero or less means the point is level with the eye or behind it, and
    // dividing by it would fail or mirror the point back into view. Points beyond the viewport's
    // borders are still returned.
    if (clip[3] <= 0.000000001) return std::nullopt;
    const double x = clip[0] / clip[3], y = clip[1] / clip[3];
    // Clip y grows upwards and screen y downwards, hence 1 - y: in an 800 by 600 view, (0, 0)
    // lands on (400, 300) and y = 1 on the top row.
    return Pos2{static_cast<float>(width * (x + 1) / 2), static_cast<float>(height * (1 - y) / 2)};
}

std::vector<Vec3> gizmo_ring_points(const Vec3& origin, const Vec3& axis, double pixel_size, std::size_t count) {
    count = std::max<std::size_t>(count, 3);
    // The helper must not be nearly parallel to the axis, or the cross product would be close to
    // zero and have no usable direction. The X axis therefore takes Y as its helper.
    const Vec3 aux = std::abs(axis[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 e1 = normalized(cross(axis, aux));
    // Already of unit length, because axis and e1 are perpendicular unit vectors; an axis of
    // another length would distort the ring.
    const Vec3 e2 = cross(axis, e1);
    const double r = kGizmoRingRadius * pixel_size;
    std::vector<Vec3> points;
    points.reserve(count);
    // Stops one step short of the full turn, so the first point is not repeated and users of the
    // ring must join the last point to the first.
    for (std::size_t k = 0; k < count; ++k) {
        const double a = static_cast<double>(k) * 2.0 * M_PI / static_cast<double>(count);
        points.push_back(origin + e1 * (r * std::cos(a)) + e2 * (r * std::sin(a)));
    }
    return points;
}

std::array<Vec3, 4> gizmo_square_corners(const Vec3& origin, std::uint8_t square, double pixel_size) {
    const Vec3 u = axis_vector(square) * pixel_size,
               v = axis_vector(static_cast<std::uint8_t>(square + 1)) * pixel_size;
    const double n = kGizmoSquareNear, f = kGizmoSquareFar;
    // The corners go round the outline, as inside_quad, doubled_area and the fill need; swapping
    // two would cross the edges. At 0.2 units per pixel they lie 4.4 and 7.6 units along each
    // axis.
    return {origin + u * n + v * n, origin + u * f + v * n, origin + u * f + v * f, origin + u * n + v * f};
}

// Builds its shapes from the same helpers and constants as paint_move_gizmo, so a change to a
// handle's shape there has to be made here too, or clicks will miss what is drawn.
GizmoHandle gizmo_hit_test(bool rotate, const Camera& camera, double width, double height, const Vec3& origin,
                           Pos2 pointer) {
    const auto centre = project_to_screen(camera, width, height, origin);
    if (!centre) return {};
    const double px = gizmo_pixel_size(camera, height, origin);
    GizmoHandle best;
    double best_d2 = 0;
    // The first offer is taken whatever best_d2 holds; after that the strict comparison keeps the
    // earlier, lower axis on a tie.
    auto offer = [&](GizmoHandleKind kind, std::uint8_t axis, double d2) {
        if (best.kind == GizmoHandleKind::None || d2 < best_d2) {
            best = {kind, axis};
            best_d2 = d2;
        }
    };
    if (rotate) {
        for (std::uint8_t axis = 0; axis < 3; ++axis) {
            const std::vector<Pos2> ring = visible_projections(
                camera, width, height, gizmo_ring_points(origin, axis_vector(axis), px, kGizmoRingPoints));
            if (ring.size() < 2) continue;
            // Starts with the closing segment, which the loop below does not reach.
            double nearest = segment_distance_squared(pointer, ring.back(), ring.front());
            for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                nearest = std::min(nearest, segment_distance_squared(pointer, ring[i], ring[i + 1]));
            if (nearest <= kGizmoPickSquared) offer(GizmoHandleKind::Ring, axis, nearest);
        }
        return best;
    }
    for (std::uint8_t square = 0; square < 3; ++square) {
        const std::array<Vec3, 4> corners = gizmo_square_corners(origin, square, px);
        const auto quad = projected_square(camera, width, height, corners);
        // A square seen almost edge-on, under 8 square pixels, cannot be picked, which leaves the
        // pointer to the arrows.
        if (!quad || std::abs(doubled_area(*quad)) < 16 || !inside_quad(*quad, pointer)) continue;
        const Vec3 middle = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25;
        const auto m = project_to_screen(camera, width, height, middle);
        if (!m) continue;
        const double dx = double(pointer.x) - m->x, dy = double(pointer.y) - m->y;
        // Squares can overlap on screen, so the one whose projected middle is nearest to the
        // pointer wins.
        offer(GizmoHandleKind::Square, square, dx * dx + dy * dy);
    }
    // Must come before the arrows: their distances are measured to a line and not to a middle, so
    // the two would not compare fairly.
    if (best.kind != GizmoHandleKind::None) return best;
    for (std::uint8_t axis = 0; axis < 3; ++axis) {
        const auto tip =
            project_to_screen(camera, width, height, origin + axis_vector(axis) * (kGizmoArrowLength * px));
        if (!tip) continue;
        // Every arrow starts at the centre, so a pointer exactly there is at distance 0 from each
        // that projects, and the lowest such axis wins.
        const double d2 = segment_distance_squared(pointer, *centre, *tip);
        if (d2 <= kGizmoPickSquared) offer(GizmoHandleKind::Arrow, axis, d2);
    }
    return best;
}

void paint_move_gizmo(Painter& painter, const Rect& viewport, const Camera& camera, bool rotate, const Vec3& origin,
                      GizmoHandle highlighted) {
    const double width = viewport.max.x - viewport.min.x, height = viewport.max.y - viewport.min.y;
    const auto centre = project_to_screen(camera, width, height, origin);
    if (!centre) return;
    const Pos2 corner = viewport.min;
    const double px = gizmo_pixel_size(camera, height, origin);
    auto lit = [&](GizmoHandleKind kind, std::uint8_t axis) { return highlighted == GizmoHandle{kind, axis}; };
    if (rotate) {
        for (std::uint8_t axis = 0; axis < 3; ++axis) {
            std::vector<Pos2> ring = visible_projections(
                camera, width, height, gizmo_ring_points(origin, axis_vector(axis), px, kGizmoRingPoints));
            if (ring.size() < 2) continue;
            // Projection counts from the viewport's corner while the painter draws in window
            // positions, so the corner is added last.
            for (Pos2& p : ring) p = p + corner;
            const bool on = lit(GizmoHandleKind::Ring, axis);
            painter.path(ring, true, Stroke{on ? 3.5f : 2.0f, gizmo_axis_color(axis, on)});
        }
    } else {
        // Squares go first so that the arrows, and finally the origin dot, are painted over them.
        for (std::uint8_t square = 0; square < 3; ++square) {
            const auto quad = projected_square(camera, width, height, gizmo_square_corners(origin, square, px));
            if (!quad) continue;
            std::vector<Pos2> points;
            for (const Pos2& p : *quad) points.push_back(p + corner);
            painter.convex_fill(points, square_color(square, lit(GizmoHandleKind::Square, square)));
        }
        for (std::uint8_t axis = 0; axis < 3; ++axis) {
            const auto tip =
                project_to_screen(camera, width, height, origin + axis_vector(axis) * (kGizmoArrowLength * px));
            if (!tip) continue;
            const bool on = lit(GizmoHandleKind::Arrow, axis);
            const Color32 color = gizmo_axis_color(axis, on);
            painter.line(*centre + corner, *tip + corner, Stroke{on ? 4.0f : 3.0f, color});
            painter.circle_filled(*tip + corner, on ? 6.0f : 4.5f, color);
        }
    }
    painter.circle_filled(*centre + corner, 4.0f, kOriginDot);
}

}  // namespace cad::ui
