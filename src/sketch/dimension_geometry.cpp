/*
 * Turns a dimension relation into the points, line, circle or arc it is drawn with, read from the
 * sketch's entities at each call, and computes the outline of a previewed hole.
 * dimension_label_center sorts a relation into linear, radial or angular and hands it to the
 * matching function, which finds the geometry and says where the label goes. An entity that is
 * missing or of the wrong kind comes back as an empty optional, so callers must test the results
 * before use. No state is kept and the sketch is only read.
 */
#include "sketch/dimension_geometry.h"

#include <cmath>
#include <numbers>

#include "sketch/arc_points.h"
#include "sketch/edit.h"

namespace cad {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using sketch::PointRef;

// Empty both when the entity is gone and when its geometry has no point for the role.
std::optional<Vec2> ref_point(const sketch::Sketch& sketch, const PointRef& ref) {
    const auto it = sketch.entities.find(ref.entity);
    if (it == sketch.entities.end()) return std::nullopt;
    return sketch::entity_point_by_role(it->second.geo, ref.role);
}

// Points into the sketch's own entity, so the result must not outlive that entity or a change of
// its geometry to another kind. Null stands for a missing entity as well as for one that is not a
// line.
const sketch::Line* line_of(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it == sketch.entities.end() ? nullptr : std::get_if<sketch::Line>(&it->second.geo);
}

// Below a length of 1e-12 the division would blow up or give a meaningless direction, so X stands
// in and callers get a unit vector even for two points that meet.
Vec2 unit_or_x(Vec2 v) {
    const double l = norm(v);
    return l < 1e-12 ? Vec2{1.0, 0.0} : v * (1.0 / l);
}

bool is_linear(const sketch::Constraint& c) {
    return std::holds_alternative<sketch::LineDistance>(c) || std::holds_alternative<sketch::Distance>(c) ||
           std::holds_alternative<sketch::HorizontalDistance>(c) || std::holds_alternative<sketch::VerticalDistance>(c);
}

std::optional<SketchEntityId> radial_entity(const sketch::Constraint& c) {
    if (const auto* r = std::get_if<sketch::Radius>(&c)) return r->entity;
    if (const auto* d = std::get_if<sketch::Diameter>(&c)) return d->entity;
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<Vec2, Vec2>> dimension_measure_points(const sketch::Sketch& sketch,
                                                              const sketch::Constraint& dimension) {
    const auto pair_of = [&](const PointRef& a, const PointRef& b) -> std::optional<std::pair<Vec2, Vec2>> {
        const auto pa = ref_point(sketch, a), pb = ref_point(sketch, b);
        if (!pa || !pb) return std::nullopt;
        return std::pair{*pa, *pb};
    };
    if (const auto* d = std::get_if<sketch::LineDistance>(&dimension))
        return sketch::line_distance_points(sketch, d->a, d->b);
    if (const auto* d = std::get_if<sketch::Distance>(&dimension)) return pair_of(d->a, d->b);
    if (const auto* d = std::get_if<sketch::HorizontalDistance>(&dimension)) return pair_of(d->a, d->b);
    if (const auto* d = std::get_if<sketch::VerticalDistance>(&dimension)) return pair_of(d->a, d->b);
    return std::nullopt;
}

std::optional<DimensionLinearFrame> dimension_linear_frame(const sketch::Sketch& sketch,
                                                           const sketch::Constraint& dimension, Vec2 h) {
    if (!is_linear(dimension)) return std::nullopt;
    const auto points = dimension_measure_points(sketch, dimension);
    if (!points) return std::nullopt;
    const auto [p1, p2] = *points;
    Vec2 f = unit_or_x(p2 - p1);
    // The two axis distances replace the point-to-point direction, since they measure along a
    // fixed axis however the points lie.
    if (std::holds_alternative<sketch::HorizontalDistance>(dimension)) f = {1.0, 0.0};
    if (std::holds_alternative<sketch::VerticalDistance>(dimension)) f = {0.0, 1.0};
    // Each measured point is projected onto the line through h along f. For a horizontal distance
    // from (0,0) to (4,3) with h at (1,5), the ends are (0,5) and (4,5) and the centre is (2,5).
    // Moving h along f changes nothing; only its offset across f counts.
    const Vec2 e1 = h + f * dot(p1 - h, f);
    const Vec2 e2 = h + f * dot(p2 - h, f);
    return DimensionLinearFrame{p1, p2, f, e1, e2, (e1 + e2) * 0.5};
}

bool is_radial_dimension(const sketch::Constraint& dimension) { return radial_entity(dimension).has_value(); }

std::optional<std::pair<Vec2, double>> dimension_round(const sketch::Sketch& sketch,
                                                       const sketch::Constraint& dimension) {
    const std::optional<SketchEntityId> id = radial_entity(dimension);
    if (!id) return std::nullopt;
    const auto it = sketch.entities.find(*id);
    if (it == sketch.entities.end()) return std::nullopt;
    if (const auto* c = std::get_if<sketch::Circle>(&it->second.geo)) return std::pair{c->center, c->radius};
    if (const auto* a = std::get_if<sketch::Arc>(&it->second.geo))
        return std::pair{a->center, norm(a->start - a->center)};
    return std::nullopt;
}

Vec2 dimension_leader_direction(Vec2 centre, Vec2 label) { return unit_or_x(label - centre); }

std::optional<AngleDimensionArc> dimension_angle_arc(const sketch::Sketch& sketch, const sketch::Angle& angle,
                                                     Vec2 label) {
    const sketch::Line* a = line_of(sketch, angle.a);
    const sketch::Line* b = line_of(sketch, angle.b);
    if (!a || !b) return std::nullopt;
    return angle_dimension_arc(a->start, a->end, b->start, b->end, angle.value, label);
}

std::optional<Vec2> dimension_label_center(const sketch::Sketch& sketch, const sketch::Constraint& dimension,
                                           Vec2 label) {
    if (is_linear(dimension)) {
        const auto f = dimension_linear_frame(sketch, dimension, label);
        if (!f) return std::nullopt;
        return f->centre;
    }
    if (is_radial_dimension(dimension)) {
        // The circle is looked up only to learn whether it exists; the label itself stays where it
        // was put.
        if (!dimension_round(sketch, dimension)) return std::nullopt;
        return label;
    }
    if (const auto* angle = std::get_if<sketch::Angle>(&dimension)) {
        const auto arc = dimension_angle_arc(sketch, *angle, label);
        if (!arc) return std::nullopt;
        return arc->text_point;
    }
    return std::nullopt;
}

std::vector<Vec2> hole_preview_outline(const HolePreviewShape& shape, Vec2 centre) {
    const double r = shape.diameter * 0.5;
    // Written as a negated comparison so that a NaN diameter is turned away along with zero and
    // negative ones; infinity needs the second test.
    if (!(r > 1e-9) || !std::isfinite(r)) return {};
    std::vector<Vec2> out;
    // A negative or non-finite length, or a non-finite angle, falls back to the plain circle. A
    // length of zero still counts as a slot and gives 34 points.
    const bool slot = shape.slot_length && std::isfinite(*shape.slot_length) && *shape.slot_length >= 0.0 &&
                      std::isfinite(shape.slot_angle);
    if (!slot) {
        circle_points_open_32(out, centre, r);
        return out;
    }
    // Two half circles of 17 points, each turned by the slot's angle.
    const double th = shape.slot_angle;
    // The slot length runs between the centres of the two end arcs, so each lies half of it from
    // the middle. With diameter 6, length 10 and angle 0 the arcs of radius 3 sit at x = 5 and x =
    // -5, and the outline reaches from -8 to 8.
    const Vec2 along = Vec2{std::cos(th), std::sin(th)} * (*shape.slot_length * 0.5);
    append_arc_steps(out, centre + along, r, th - std::numbers::pi / 2, std::numbers::pi, 16, 0, 16);
    // Starting half a turn after the first arc keeps the points in one counterclockwise order: the
    // step from one arc to the next is a straight side, and so is the closing step back to the
    // first point.
    append_arc_steps(out, centre - along, r, th + std::numbers::pi / 2, std::numbers::pi, 16, 0, 16);
    return out;
}

}  // namespace cad
