/*
 * Adds small groups of entities to a sketch together with the relations that hold them. Relations
 * name line ends by entity id and role, so a line is added before any relation that refers to it.
 */
#include "sketch/builders.h"

#include <algorithm>
#include <cmath>

#include "sketch/edit.h"

namespace cad::sketch {

namespace {

// min/max that return the other operand when one is NaN.
double nan_min(double a, double b) { return std::fmin(a, b); }
double nan_max(double a, double b) { return std::fmax(a, b); }

SketchEntityId add_line(Sketch& s, Vec2 a, Vec2 b) { return add_entity(s, Entity{Line{a, b}, false, false}); }
PointRef S(SketchEntityId e) { return {e, PointRoleKind::Start}; }
PointRef E(SketchEntityId e) { return {e, PointRoleKind::End}; }

}  // namespace

std::vector<SketchEntityId> add_corner_rectangle(Sketch& sketch, Vec2 a, Vec2 b) {
    const double x0 = nan_min(a[0], b[0]), y0 = nan_min(a[1], b[1]);
    const double x1 = nan_max(a[0], b[0]), y1 = nan_max(a[1], b[1]);
    // The sides run head to tail anticlockwise, so each End lies on the next Start and the joins
    // below already hold when added.
    const SketchEntityId bottom = add_line(sketch, {x0, y0}, {x1, y0});
    const SketchEntityId right = add_line(sketch, {x1, y0}, {x1, y1});
    const SketchEntityId top = add_line(sketch, {x1, y1}, {x0, y1});
    const SketchEntityId left = add_line(sketch, {x0, y1}, {x0, y0});
    add_constraint(sketch, Coincident{E(bottom), S(right)});
    add_constraint(sketch, Coincident{E(right), S(top)});
    add_constraint(sketch, Coincident{E(top), S(left)});
    add_constraint(sketch, Coincident{E(left), S(bottom)});
    add_constraint(sketch, Horizontal{S(bottom), E(bottom)});
    add_constraint(sketch, Horizontal{S(top), E(top)});
    add_constraint(sketch, Vertical{S(right), E(right)});
    add_constraint(sketch, Vertical{S(left), E(left)});
    return {bottom, right, top, left};
}

std::vector<SketchEntityId> entities_from_segments(Sketch& sketch, const std::vector<Vec2>& points) {
    // Distance is taken to the last kept point, so small steps add up: at x = 0, 0.6e-7 and 1.2e-7
    // the second is dropped and the third kept.
    std::vector<Vec2> kept;
    for (const Vec2& p : points) {
        // A NaN distance keeps the point: "not at or below" the tolerance.
        if (kept.empty() || !(norm(p - kept.back()) <= 1e-7)) kept.push_back(p);
    }
    if (kept.size() < 2) return {};
    std::vector<SketchEntityId> lines;
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        lines.push_back(add_line(sketch, kept[k], kept[k + 1]));
        if (k > 0) add_constraint(sketch, Coincident{E(lines[k - 1]), S(lines[k])});
    }
    // The last point keeps its own coordinates; the path is shut by the relation alone, which
    // needs a second line so that no line is tied to itself.
    if (kept.size() >= 3 && norm(kept.back() - kept.front()) <= 1e-7)
        add_constraint(sketch, Coincident{E(lines.back()), S(lines.front())});
    return lines;
}

// Only the owning feature and the position decide a match; the link already stored for that point
// is left as it is.
SketchEntityId find_or_add_vertex_point(Sketch& sketch, Vec2 position, VertexRef vertex) {
    for (const auto& [id, linked] : sketch.vertex_links) {
        auto it = sketch.entities.find(id);
        // A link whose entity is gone is passed over, not erased.
        if (it == sketch.entities.end()) continue;
        auto at = entity_point_by_role(it->second.geo, PointRoleKind::Position);
        if (!at) continue;
        if (linked.owning_feature == vertex.owning_feature && norm(*at - position) <= 1e-7) return id;
    }
    const SketchEntityId id = add_entity(sketch, Entity{Point{position}, true, true});
    sketch.vertex_links.insert_or_assign(id, std::move(vertex));
    return id;
}

}  // namespace cad::sketch
