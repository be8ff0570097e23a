#include "drawing/drawing_view_utilities.h"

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

std::expected<void, CadError> place_revision_table_beside(DrawingSheet& sheet, const std::vector<RevisionRow>& rows) {
    if (rows.empty()) return {};
    const std::optional<Point2> corner = sheet_max_corner(sheet.layers);
    const Point2 origin = corner ? Point2{corner->x + 20, corner->y} : Point2{0, 0};
    return place_revision_table(sheet, rows, origin.x, origin.y);
}

std::optional<ModelViewFrame> model_view_frame(const Vec3& eye, const Vec3& target, const Vec3& up) {
    const Vec3 d = unit_or_zero(target - eye);
    if (!finite3(d) || dot(d, d) < 0.5) return std::nullopt;
    Vec3 r = cross(d, up);
    if (finite3(r) && dot(r, r) > 1e-12) {
        r = r * (1 / std::sqrt(dot(r, r)));
    } else {
        const Vec3 level{d[1], -d[0], 0};
        r = dot(level, level) > 1e-12 ? level * (1 / std::sqrt(dot(level, level))) : Vec3{1, 0, 0};
    }
    r = unit_or_zero(r - d * dot(r, d));
    if (!(dot(r, r) > 0.5)) return std::nullopt;
    return ModelViewFrame{r, d};
}

void hidden_cylinder_marks(DrawingSheet& sheet, const std::vector<CylinderMark>& marks, const HlrView& frame,
                           Point2 offset, double scale) {
    const std::optional<ViewBasis> basis = orthonormal_view_frame(frame);
    if (!basis) return;
    Layer& hidden = sheet_layer_mut(sheet, "HIDDEN");
    const double f = scale;
    for (const CylinderMark& mark : marks) {
        const Point2 p{f * dot(mark.center, basis->x_axis) + offset.x, f * dot(mark.center, basis->y_axis) + offset.y};
        if (std::abs(dot(mark.axis, basis->normal)) >= 0.95) {
            push_entity(hidden, drawing_entity::Arc{p, f * mark.radius, 0, 4.71238898038469, false});
            continue;
        }
        if (!mark.show_side) continue;
        const Point2 d{dot(mark.axis, basis->x_axis), dot(mark.axis, basis->y_axis)};
        const double len2 = d.x * d.x + d.y * d.y;
        if (len2 <= 1e-12) continue;
        const double len = std::sqrt(len2);
        const Point2 u{d.x / len, d.y / len};
        const Point2 q{-u.y, u.x};
        for (const double side : {-1.0, 1.0}) {
            const Point2 a{p.x + side * f * mark.radius * q.x, p.y + side * f * mark.radius * q.y};
            push_entity(hidden, drawing_entity::Line{a, {a.x + f * mark.length * u.x, a.y + f * mark.length * u.y}});
        }
    }
}

bool has_circular_visible_edge(const std::vector<TypedViewEdge>& edges) {
    return std::ranges::any_of(edges, [](const TypedViewEdge& e) { return !e.hidden && points_near_circle(e.points); });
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
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (flip_x) p.x = lo.x + hi.x - p.x;
            if (flip_y) p.y = lo.y + hi.y - p.y;
        }
    return out;
}

}  // namespace cad
