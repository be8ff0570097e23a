/*
 * Places the stored fills of shaded views under a composed sheet and cuts filled polylines into
 * triangles for painting. For a shading with a matching view, comparing the stored projection box
 * with the present edge box gives one scale and offset; the fills are moved by it, stripped of
 * non-finite points and emitted as filled polylines. Input that fails a check yields an empty
 * result instead of an error. Hidden lines of shaded views are removed in a separate step over the
 * same views and shadings.
 */
#include "drawing/face_shading.h"

#include <algorithm>
#include <cmath>

#include "drawing/drawing_fill.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/sheet_layer_filters.h"
#include "drawing/view_edge_lists.h"
#include "geometry/polygon.h"

namespace cad {

namespace {

PolygonRing ring_of(std::span<const Point2> points) {
    PolygonRing ring;
    ring.reserve(points.size());
    for (const Point2& p : points) ring.push_back({p.x, p.y});
    return ring;
}

// The ring as the triangulator takes it: a closing point repeating the first is dropped, so a
// ring given closed is used once.
PolygonRing open_ring(PolygonRing ring) {
    if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    return ring;
}

}  // namespace

void remove_face_shading_layers(std::vector<Layer>& layers) { remove_layers_named(layers, kFaceShadingLayer); }

void face_shading_layer(std::vector<Layer>& layers, std::span<const DrawingView> views,
                        std::span<const ViewShading> shadings) {
    // Removed before rebuilding, so a repeated call on the same layers does not stack a second
    // copy.
    remove_face_shading_layers(layers);
    Layer layer{std::string(kFaceShadingLayer), {}};
    for (const ViewShading& shading : shadings)
        if (const DrawingView* view = find_view(views, shading.view)) {
            auto entities = shading_entities(shading, *view);
            layer.entities.insert(layer.entities.end(), std::make_move_iterator(entities.begin()),
                                  std::make_move_iterator(entities.end()));
        }
    if (!layer.entities.empty()) layers.insert(layers.begin(), std::move(layer));
}

std::vector<DrawingEntity> shading_entities(const ViewShading& shading, const DrawingView& view) {
    if (!shading.shaded || view.detail || view.section || view.broken) return {};
    // Not view_extents: an infinite point means the edges are not the projection the fills were
    // fitted to, so it must spoil the box rather than be skipped; only NaN values are ignored.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // fmin and fmax return the other operand when one is NaN, so NaN values drop out while
    // infinite ones stay. A view without points leaves the starting infinities in place and fails
    // the test below.
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) {
            x0 = std::fmin(x0, p.x);
            y0 = std::fmin(y0, p.y);
            x1 = std::fmax(x1, p.x);
            y1 = std::fmax(y1, p.y);
        }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return {};

    const auto& [h0, h1] = shading.hlr_bounds;
    const double hw = h1[0] - h0[0];
    const double hh = h1[1] - h0[1];
    const double ew = x1 - x0;
    const double eh = y1 - y0;
    // The longer stored side sets the scale, so a flat projection does not divide by its zero
    // side. Stored bounds (0, 0) to (40, 20) and edges from (100, 50) to (120, 60) give s = 20 /
    // 40 = 0.5, and the other side agrees at 20 * 0.5 = 10.
    const double s = hw >= hh ? ew / hw : eh / hh;
    // Stored bounds with both sides zero give NaN or infinity and are turned away here.
    if (!std::isfinite(s) || !(s > 0)) return {};
    const double tol = std::max(std::max(ew, eh), 1.0) * 0.000001;
    // One uniform scale has to explain both sides, within a millionth of the longer one; for an
    // edge box 200 wide the tolerance is 0.0002.
    if (std::max(std::abs(hw * s - ew), std::abs(hh * s - eh)) > tol) return {};
    return fill_polylines(shading.fills, s, Point2{x0 - h0[0] * s, y0 - h0[1] * s});
}

std::vector<SheetTriangle> fill_polyline_triangles(const drawing_entity::Polyline& polyline) {
    if (!polyline.fill) return {};
    std::vector<std::vector<Point2>> split;
    for (const auto loop : polyline_loops(polyline)) split.emplace_back(loop.begin(), loop.end());
    const auto loops = fill_loops(split);
    if (loops.empty()) return {};

    std::size_t outer = 0;
    // Starting at -1 lets even a loop of zero area become the outline; of equal areas the later
    // loop wins because of >=.
    double outer_area = -1;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        // The absolute value makes the choice independent of the winding direction.
        const double area = std::abs(ring_area_centroid(ring_of(loops[k])).area);
        if (area >= outer_area) {
            outer = k;
            outer_area = area;
        }
    }
    Polygon polygon{open_ring(ring_of(loops[outer])), {}};
    // outer indexes the filtered list, so the holes must come from that list too; in split, each
    // shorter loop dropped before it would shift the index.
    for (const auto& hole : hole_loops(loops, outer)) polygon.holes.push_back(open_ring(ring_of(hole)));

    const auto triangles = triangulate_polygon(polygon);
    if (!triangles) return {};
    std::vector<SheetTriangle> out;
    out.reserve(triangles->size());
    for (const PolygonTriangle& t : *triangles)
        out.push_back({Point2{t[0][0], t[0][1]}, Point2{t[1][0], t[1][1]}, Point2{t[2][0], t[2][1]}});
    return out;
}

void drop_hidden_lines_of_shaded_views(std::vector<Layer>& layers, std::span<const DrawingView> views,
                                       std::span<const ViewShading> shadings) {
    const auto lists = hidden_point_lists_of_shaded_views(shadings, views);
    if (lists.empty()) return;
    for (Layer& layer : layers)
        if (layer.name == "HIDDEN") remove_shaded_view_hidden_duplicates(layer.entities, lists);
}

std::vector<std::vector<Point2>> fill_loops(std::span<const std::vector<Point2>> loops) {
    std::vector<std::vector<Point2>> out;
    for (const auto& loop : loops)
        if (loop.size() >= 3) out.push_back(loop);
    return out;
}

std::vector<std::vector<Point2>> hole_loops(std::span<const std::vector<Point2>> loops, std::size_t outer) {
    std::vector<std::vector<Point2>> out;
    for (std::size_t k = 0; k < loops.size(); ++k)
        if (k != outer) out.push_back(loops[k]);
    return out;
}

std::vector<DrawingEntity> face_shading_entities(std::span<const FaceFill> fills) {
    std::vector<DrawingEntity> out;
    for (const FaceFill& fill : fills) {
        // Fills are stored data: a point that is not finite (a damaged file, an overflowing
        // placement) must not reach the writers, so it is dropped, and a loop left empty with it.
        std::vector<std::vector<Point2>> loops;
        loops.reserve(fill.loops.size());
        for (const auto& loop : fill.loops) {
            std::vector<Point2> points;
            points.reserve(loop.size());
            for (const Vec2& p : loop) points.push_back({p[0], p[1]});
            // A dropped point leaves its neighbours joined directly, so the loop goes on with one
            // corner less.
            auto kept = finite_points(points);
            if (!kept.empty()) loops.push_back(std::move(kept));
        }
        if (!loops.empty()) out.emplace_back(polyline_from_loops(loops, fill.tone));
    }
    return out;
}

std::vector<DrawingEntity> fill_polylines(std::span<const FaceFill> fills, double scale, Point2 offset) {
    std::vector<FaceFill> placed;
    placed.reserve(fills.size());
    for (const FaceFill& fill : fills) {
        FaceFill& p = placed.emplace_back(FaceFill{{}, fill.tone, fill.depth, fill.face});
        p.loops.reserve(fill.loops.size());
        for (const auto& loop : fill.loops) {
            auto& out = p.loops.emplace_back();
            out.reserve(loop.size());
            for (const Vec2& q : loop) out.push_back({q[0] * scale + offset.x, q[1] * scale + offset.y});
        }
    }
    // Filtering runs after the placement, so a product that overflowed to infinity is dropped like
    // a damaged stored point.
    return face_shading_entities(placed);
}

}  // namespace cad
