/*
 * Places a projected section on the sheet as edges, hatch and label, and records it as a new view.
 * place_section_view filters and checks the projection, finds one shift for all geometry, and
 * builds the result in a scratch sheet that is merged only after the last possible error return.
 * place_section_view_at_origin computes the placement that makes this shift equal the wanted
 * origin and then hands over to it. The cap loops must use the projection's coordinates, because
 * they receive the same shift as the edges.
 */
#include "drawing/view_section_place.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "cad_core/unicode.h"
#include "drawing/drawing_pens.h"
#include "drawing/hatching.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

// Not blank (white space of any script counts as blank), and no control character (C0, DEL
// and C1).
bool sound_name(const std::string& name) {
    // Stays false for an empty name, which is therefore refused like a blank one.
    bool visible = false;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::optional<char32_t> c = decode_utf8(name, pos);
        if (!c) {
            // A byte that does not decode counts as visible and is stepped over singly, so the
            // loop always advances.
            visible = true;
            ++pos;
            continue;
        }
        if (*c < 32 || (*c >= 127 && *c <= 159)) return false;
        if (!is_unicode_whitespace(*c)) visible = true;
    }
    return visible;
}

// The smallest x and the smallest y are found separately, so the corner need not lie on a line.
// Hidden lines count too, although they are not drawn later.
std::optional<Point2> finite_min(std::span<const HlrPolyline> lines) {
    double x = INFINITY;
    double y = INFINITY;
    bool any = false;
    for (const HlrPolyline& line : lines)
        for (const Vec2& p : line.points) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
            any = true;
            x = std::min(x, p[0]);
            y = std::min(y, p[1]);
        }
    if (!any) return std::nullopt;
    return Point2{x, y};
}

}  // namespace

// For a plane with axes X and Y the view's right is X and its up is -Y, so the model point (3, 4,
// 0) reads as (3, -4), just as in the projection.
Plane section_cap_plane(const Plane& step_plane, const ProjectionFrame& frame) {
    return {step_plane.origin, frame.right, frame.up};
}

std::expected<ViewId, std::string> place_section_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                      const std::string& name, std::span<const HlrPolyline> projected,
                                                      std::span<const std::vector<CapLoop>> cap_groups,
                                                      double hatch_spacing, double hatch_angle, Point2 placement,
                                                      const Plane& plane, std::span<const SectionStep> steps) {
    // Jog edges go first, so that they influence neither the corner used for placement nor the
    // drawn outline.
    auto kept_lines = drop_jog_edges(projected, plane, steps);
    if (!kept_lines) return std::unexpected(std::move(kept_lines.error()));
    const std::vector<HlrPolyline>& lines = *kept_lines;

    bool valid = sound_name(name) && finite(placement);
    for (const HlrPolyline& line : lines)
        for (const Vec2& p : line.points)
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) valid = false;
    if (!valid) return std::unexpected("section view: invalid name, placement or projected geometry");

    ViewId id = 0;
    if (!views.empty()) {
        ViewId largest = 0;
        for (const DrawingView& v : views) largest = std::max(largest, v.id);
        // Adding one to the largest possible identifier would wrap round and could repeat one in
        // use. The first view on an empty list gets 0.
        if (largest == std::numeric_limits<ViewId>::max())
            return std::unexpected("section view: view identifiers exhausted");
        id = largest + 1;
    }
    const auto min = finite_min(lines);
    if (!min) return std::unexpected("section view: no projected geometry");
    // With placement (50, 20) and a lowest corner of (-30, -5) the shift is (90, 35), which puts
    // that corner at (60, 30).
    const Point2 t{placement.x + 10 - min->x, placement.y + 10 - min->y};
    if (!finite(t)) return std::unexpected("section view: placement overflowed");

    DrawingSheet scratch;
    // The order matters: edges go to layers[0] and hatch to layers[2] below.
    ensure_sheet_layer(scratch, "VISIBLE");
    ensure_sheet_layer(scratch, "HIDDEN");
    ensure_sheet_layer(scratch, "SECTION_HATCH");
    std::vector<ViewEdge> edges;
    for (const HlrPolyline& line : lines) {
        if (line.points.size() < 2 || line.hidden) continue;
        ViewEdge edge{{}, true, std::nullopt, std::nullopt};
        for (const Vec2& p : line.points) {
            const Point2 q{p[0] + t.x, p[1] + t.y};
            if (!finite(q)) return std::unexpected("section view: placed geometry overflowed");
            edge.points.push_back(q);
        }
        bool real = false;
        // One segment longer than 1e-9 is enough to keep the line; a line whose points all
        // coincide would give an edge without a direction.
        for (std::size_t i = 0; i + 1 < edge.points.size() && !real; ++i)
            real = std::hypot(edge.points[i + 1].x - edge.points[i].x, edge.points[i + 1].y - edge.points[i].y) >
                   0.000000001;
        if (!real) continue;
        // The sheet entity is made before the edge is moved away. Each kept edge adds one entity
        // and one record, so both lists have the same order.
        scratch.layers[0].entities.emplace_back(edge_polyline(edge));
        edges.push_back(std::move(edge));
    }
    if (edges.empty()) return std::unexpected("section view: no nondegenerate projected edges");
    if (cap_groups.empty()) return std::unexpected("section hatch: no cap face groups");
    std::vector<std::vector<std::vector<Point2>>> placed_groups;
    placed_groups.reserve(cap_groups.size());
    for (const std::vector<CapLoop>& group : cap_groups) {
        std::vector<std::vector<Point2>> placed;
        for (const CapLoop& loop : group) {
            std::vector<Point2> moved;
            moved.reserve(loop.size());
            for (const Point2& p : loop) moved.push_back({p.x + t.x, p.y + t.y});
            placed.push_back(std::move(moved));
        }
        placed_groups.push_back(std::move(placed));
    }
    // All faces on one grid: faces hatched each from its own lowest point interleave their lines,
    // which the composer then takes for hatching too dense to print and thins away.
    const std::optional<double> base = hatch_frame_bottom(placed_groups, hatch_angle);
    for (const std::vector<std::vector<Point2>>& placed : placed_groups) {
        auto hatch = section_hatch_lines(placed, hatch_spacing, hatch_angle, base);
        if (!hatch) return std::unexpected(std::move(hatch.error()));
        std::vector<DrawingEntity>& hatch_layer = scratch.layers[2].entities;
        // The limit covers the hatch of all groups together and is tested before the lines are
        // added.
        if (hatch_layer.size() + hatch->size() > 100000)
            return std::unexpected("section hatch: too many lines across cap faces; increase hatch spacing");
        for (const HatchSegment& s : *hatch) hatch_layer.emplace_back(drawing_entity::Line{s.start, s.end});
    }
    // The label point lies 7 mm below the lowest corner of the projection, which sits at placement
    // + (10, 10).
    ensure_sheet_layer(scratch, "NOTES").entities.emplace_back(label_text({placement.x + 10, placement.y + 3}, name));

    // No error is returned from here on, so the sheet and the views change together. HIDDEN is
    // created on the sheet as well, although nothing was put in it.
    for (Layer& layer : scratch.layers) {
        Layer& target = ensure_sheet_layer(sheet, layer.name);
        target.entities.insert(target.entities.end(), std::make_move_iterator(layer.entities.begin()),
                               std::make_move_iterator(layer.entities.end()));
    }
    DrawingView view;
    view.id = id;
    view.name = name;
    view.edges = std::move(edges);
    view.scale = 1.0;
    // Keeps the inputs of the cut with the view; check_section_view_editable refuses a view
    // without this record.
    view.section = SectionViewSpec{
        plane,       hatch_spacing, hatch_angle, placement, std::vector<SectionStep>(steps.begin(), steps.end()),
        std::nullopt};
    views.push_back(std::move(view));
    return id;
}

std::expected<ViewId, std::string> place_section_view_at_origin(
    DrawingSheet& sheet, std::vector<DrawingView>& views, const std::string& name,
    std::span<const HlrPolyline> projected, std::span<const std::vector<CapLoop>> cap_groups, double hatch_spacing,
    double hatch_angle, Point2 origin, const Plane& plane, std::span<const SectionStep> steps) {
    auto kept = drop_jog_edges(projected, plane, steps);
    if (!kept) return std::unexpected(std::move(kept.error()));
    // The corner must come from the same filtered lines that place_section_view will use, or the
    // two would not cancel out.
    const auto min = finite_min(*kept);
    if (!min) return std::unexpected("section view: no projected geometry");
    // Undoes the corner rule: for origin (100, 80) and lowest corner (-30, -5) the placement is
    // (60, 65), and place_section_view then shifts by exactly (100, 80). The unfiltered projection
    // is passed on because the jog edges are dropped there again.
    return place_section_view(sheet, views, name, projected, cap_groups, hatch_spacing, hatch_angle,
                              {origin.x + min->x - 10, origin.y + min->y - 10}, plane, steps);
}

}  // namespace cad
