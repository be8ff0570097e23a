/*
 * Wraps the annotation builder for a new sheet, derives a camera's right and sight vectors, and
 * mirrors a projected view within its own box. The three functions are independent and share no
 * state. The mirroring compares two bases of one orientation, and a view is reused only if each
 * axis is the same or exactly reversed.
 */
#include "support/drawing_view_shortcuts.h"

#include <algorithm>
#include <cmath>
#include "drawing/dimension_measure.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_tables.h"
#include "drawing/view_vectors.h"
#include "geometry/view_frame.h"

namespace cad {

namespace {

// Compares component by component within 1e-9; `opposite` is written only when the result is true.
bool same_or_opposite(const Vec3& a, const Vec3& b, bool& opposite) {
    constexpr double kTol = 1e-9;
    auto near = [](const Vec3& p, const Vec3& q) {
        return std::abs(p[0] - q[0]) <= kTol && std::abs(p[1] - q[1]) <= kTol && std::abs(p[2] - q[2]) <= kTol;
    };
    if (near(a, b)) {
        opposite = false;
        return true;
    }
    if (near(a, b * -1.0)) {
        opposite = true;
        return true;
    }
    return false;
}

}  // namespace

std::expected<DrawingSheet, CadError> assembly_drawing_sheet(const AssemblyDoc& assembly,
                                                             const std::filesystem::path& base_folder,
                                                             const std::vector<ComponentBalloon>& balloons,
                                                             const HlrView& view) {
    DrawingSheet sheet;
    auto rows = assembly_drawing_annotations(sheet, assembly, base_folder, balloons, view);
    if (!rows) return std::unexpected(rows.error());
    return sheet;
}

std::optional<ModelViewFrame> model_view_frame(const Vec3& eye, const Vec3& target, const Vec3& up) {
    const Vec3 d = unit_or_zero(target - eye);
    // A unit vector has squared length 1 and a zero vector 0, so 0.5 separates a usable sight from
    // coinciding points.
    if (!finite3(d) || dot(d, d) < 0.5) return std::nullopt;
    Vec3 r = cross(d, up);
    if (finite3(r) && dot(r, r) > 1e-12) {
        r = r * (1 / std::sqrt(dot(r, r)));
    } else {
        // With the up hint along the sight, right becomes the sight turned a quarter in the XY
        // plane: (0, 1, 0) gives (1, 0, 0). A vertical sight has no such direction and takes X.
        const Vec3 level{d[1], -d[0], 0};
        r = dot(level, level) > 1e-12 ? level * (1 / std::sqrt(dot(level, level))) : Vec3{1, 0, 0};
    }
    // Removes what rounding left of the sight in right, so the two stay perpendicular.
    r = unit_or_zero(r - d * dot(r, d));
    if (!(dot(r, r) > 0.5)) return std::nullopt;
    return ModelViewFrame{r, d};
}

std::optional<DrawingView> remirror_standard_view(const DrawingView& view, StandardViewOrientation orientation,
                                                  ViewFrames frames) {
    const StandardViewBasis eye = standard_view_basis(ViewFrames::Eye, orientation);
    const StandardViewBasis shown = standard_view_basis(frames, orientation);
    bool sight_flipped = false;
    bool flip_x = false;
    bool flip_y = false;
    if (!same_or_opposite(shown.sight, eye.sight, sight_flipped) || !same_or_opposite(shown.right, eye.right, flip_x) ||
        !same_or_opposite(shown.up, eye.up, flip_y))
        return std::nullopt;
    const std::optional<SheetBox> box = view_extents(view);
    if (!box) return std::nullopt;
    const Point2 lo = box->min;
    const Point2 hi = box->max;
    DrawingView out = view;
    for (ViewEdge& edge : out.edges)
        for (Point2& p : edge.points) {
            // Non-finite points stay as they are and keep their place in the edge.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            // With a box from x 10 to 50, a point at 15 moves to 45, so the box stays where it
            // was.
            if (flip_x) p.x = lo.x + hi.x - p.x;
            if (flip_y) p.y = lo.y + hi.y - p.y;
        }
    return out;
}

}  // namespace cad
