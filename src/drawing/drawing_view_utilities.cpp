/*
 * Adds a revision table and hidden cylinder lines to a sheet the caller owns, and tests a
 * projection for visible circles.
 */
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

std::expected<void, CadError> place_revision_table_beside(DrawingSheet& sheet, const std::vector<RevisionRow>& rows) {
    if (rows.empty()) return {};
    const std::optional<Point2> corner = sheet_max_corner(sheet.layers);
    const Point2 origin = corner ? Point2{corner->x + 20, corner->y} : Point2{0, 0};
    return place_revision_table(sheet, rows, origin.x, origin.y);
}

void hidden_cylinder_marks(DrawingSheet& sheet, const std::vector<CylinderMark>& marks, const HlrView& frame,
                           Point2 offset, double scale) {
    // A frame without an orthonormal basis draws nothing.
    const std::optional<ViewBasis> basis = orthonormal_view_frame(frame);
    if (!basis) return;
    Layer& hidden = sheet_layer_mut(sheet, "HIDDEN");
    const double f = scale;
    for (const CylinderMark& mark : marks) {
        const Point2 p{f * dot(mark.center, basis->x_axis) + offset.x, f * dot(mark.center, basis->y_axis) + offset.y};
        // The absolute value makes an axis pointing towards or away from the viewer count alike.
        if (std::abs(dot(mark.axis, basis->normal)) >= 0.95) {
            push_entity(hidden, drawing_entity::Arc{p, f * mark.radius, 0, 4.71238898038469, false});
            continue;
        }
        if (!mark.show_side) continue;
        const Point2 d{dot(mark.axis, basis->x_axis), dot(mark.axis, basis->y_axis)};
        const double len2 = d.x * d.x + d.y * d.y;
        // Guards the division below against an axis with almost no length in the view.
        if (len2 <= 1e-12) continue;
        const double len = std::sqrt(len2);
        const Point2 u{d.x / len, d.y / len};
        const Point2 q{-u.y, u.x};
        // Both lines start level with the centre and run one way along the axis, so the centre
        // marks an end of the feature. With u = (1, 0) they lie at p.y ± f * radius, from p.x to
        // p.x + f * length; a tilted axis does not shorten them.
        for (const double side : {-1.0, 1.0}) {
            const Point2 a{p.x + side * f * mark.radius * q.x, p.y + side * f * mark.radius * q.y};
            push_entity(hidden, drawing_entity::Line{a, {a.x + f * mark.length * u.x, a.y + f * mark.length * u.y}});
        }
    }
}

bool has_circular_visible_edge(const std::vector<TypedViewEdge>& edges) {
    return std::ranges::any_of(edges, [](const TypedViewEdge& e) { return !e.hidden && points_near_circle(e.points); });
}

}  // namespace cad
