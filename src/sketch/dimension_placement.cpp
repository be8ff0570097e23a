/*
 * Takes a dimension from the pointer to a changed sketch. dimension_pick says what lies under the
 * pointer, entity_dimension_target or line_pair_target makes a target of it, and
 * dimension_orientation_flags reads the pointer and the keys for the way to measure.
 * land_dimension then builds the relation through make_dimension_constraint, looks for a dimension
 * that already measures the same thing, and otherwise tries the new one by solving copies of the
 * sketch. The sketch passed in is only read: a new dimension arrives as a whole new sketch inside
 * the result. Measured values come from the current geometry.
 */
#include "sketch/dimension_placement.h"

#include <algorithm>
#include <cmath>

#include "sketch/edit.h"
#include "sketch/entity_hit.h"
#include "sketch/point_keys.h"
#include "sketch/solve_entry.h"

namespace cad {

namespace {

using sketch::PointRef;
using sketch::PointRoleKind;

// The pointer leads into the given sketch, not into a copy of it, and holds only while that entity
// stays there.
const sketch::Entity* measured_entity(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it == sketch.entities.end() ? nullptr : &it->second;
}

const sketch::Line* measured_line(const sketch::Sketch& sketch, const SketchEntityId& id) {
    const sketch::Entity* e = measured_entity(sketch, id);
    return e ? std::get_if<sketch::Line>(&e->geo) : nullptr;
}

bool is_measured_line(const sketch::Sketch& sketch, const SketchEntityId& id) {
    return measured_line(sketch, id) != nullptr;
}

// Empty when the entity is missing or has no point of that role, so a target naming an unsuitable
// role fails here and not earlier.
std::optional<Vec2> measured_point(const sketch::Sketch& sketch, const PointRef& p) {
    const sketch::Entity* e = measured_entity(sketch, p.entity);
    return e ? sketch::entity_point_by_role(e->geo, p.role) : std::nullopt;
}

Vec2 halfway(Vec2 a, Vec2 b) { return (a + b) * 0.5; }

// The gap points of two lines of nonzero length: line b's midpoint and its foot on line a.
std::optional<std::pair<Vec2, Vec2>> gap_points(const sketch::Sketch& sketch, const SketchEntityId& a,
                                                const SketchEntityId& b) {
    const sketch::Line* la = measured_line(sketch, a);
    const sketch::Line* lb = measured_line(sketch, b);
    // The negated comparisons also reject NaN lengths. A line without length has no direction, so
    // there would be no foot to measure to.
    if (!la || !lb || !(norm(la->end - la->start) > 0.0) || !(norm(lb->end - lb->start) > 0.0)) return std::nullopt;
    return sketch::line_distance_points(sketch, a, b);
}

// An ellipse is measured along the axis the pointer lies nearer to, relative to its size.
DimensionTarget ellipse_target(const SketchEntityId& id, const sketch::Ellipse& e, Vec2 pointer) {
    const Vec2 d = pointer - e.center;
    const double major = norm(e.major_axis);
    // An ellipse without a major axis gets a zero direction, which makes both ratios below zero
    // and picks the major axis.
    const Vec2 u = major > 0.0 ? e.major_axis * (1.0 / major) : Vec2{0.0, 0.0};
    // Each offset is divided by the half length of its own axis, so a flat ellipse is not judged
    // by raw distance. With a major half axis of 10 along X, a minor one of 2 and the pointer at
    // (3,1) from the centre, along is 0.3 and across is 0.5, so the minor axis is measured. The
    // floor of 1e-9 prevents a division by zero.
    const double along = std::abs(d[0] * u[0] + d[1] * u[1]) / std::max(major, 1e-9);
    const double across = std::abs(d[0] * u[1] - d[1] * u[0]) / std::max(std::abs(e.minor_radius), 1e-9);
    // A tie goes to the major axis; that includes the pointer at the centre, which
    // entity_dimension_target uses when it has no pointer.
    if (across > along)
        return dimension_target::Points{PointRef{id, PointRoleKind::MinorAxisStart},
                                        PointRef{id, PointRoleKind::MinorAxisEnd}};
    return dimension_target::Points{PointRef{id, PointRoleKind::MajorAxisStart},
                                    PointRef{id, PointRoleKind::MajorAxisEnd}};
}

// The order of the two does not matter: a distance from a to b is the same dimension as one from b
// to a.
bool same_pair(const SketchEntityId& a1, const SketchEntityId& b1, const SketchEntityId& a2, const SketchEntityId& b2) {
    return (a1 == a2 && b1 == b2) || (a1 == b2 && b1 == a2);
}

bool same_points(const PointRef& a1, const PointRef& b1, const PointRef& a2, const PointRef& b2) {
    return (a1 == a2 && b1 == b2) || (a1 == b2 && b1 == a2);
}

// Whether two relations measure the same thing (the kinds that can stand for each other).
bool measures_same(const sketch::Constraint& existing, const sketch::Constraint& added) {
    using namespace sketch;
    if (const auto* n = std::get_if<LineDistance>(&added))
        if (const auto* e = std::get_if<LineDistance>(&existing)) return same_pair(e->a, e->b, n->a, n->b);
    if (const auto* n = std::get_if<Angle>(&added))
        if (const auto* e = std::get_if<Angle>(&existing)) return same_pair(e->a, e->b, n->a, n->b);
    const auto radial_entity = [](const Constraint& c) -> std::optional<SketchEntityId> {
        if (const auto* r = std::get_if<Radius>(&c)) return r->entity;
        if (const auto* d = std::get_if<Diameter>(&c)) return d->entity;
        return std::nullopt;
    };
    // A radius and a diameter of one entity count as the same dimension, which is why this comes
    // before the test for equal kinds. An existing relation that is not radial gives an empty
    // optional and so differs from n.
    if (const auto n = radial_entity(added)) return radial_entity(existing) == n;
    // The visit below reads the added relation as the existing one's type, and std::get would
    // throw if the kinds differed. It also keeps a horizontal distance apart from a direct
    // distance between the same points.
    if (existing.index() != added.index()) return false;
    return std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Distance> || std::is_same_v<T, HorizontalDistance> ||
                          std::is_same_v<T, VerticalDistance>) {
                const T& n = std::get<T>(added);
                return same_points(e.a, e.b, n.a, n.b);
            } else {
                return false;
            }
        },
        existing);
}

// What a new relation does to the sketch it was added to (and solved in): adds information,
// repeats what the relations already fix, or cannot hold. Judged by what it adds, not by the
// state of the whole sketch, so that a redundancy let in earlier does not make every later
// relation read as a conflict.
enum class Contribution : std::uint8_t { Adds, Redundant, Conflicts };
// Solves the second sketch in place, so its geometry may have moved afterwards; a caller that
// needs the unsolved state must copy it first. The two sketches must differ only by the added
// relation, or the comparison of ranks says nothing about that relation.
Contribution judge_new_relation(const sketch::Sketch& before, sketch::Sketch& with, const ConstraintId& added) {
    const sketch::SolveReport report = sketch::solve_sketch_for_ids(with, {added});
    if (std::holds_alternative<sketch::Inconsistent>(report.state)) return Contribution::Conflicts;
    if (!std::holds_alternative<sketch::OverConstrained>(report.state)) return Contribution::Adds;
    // An over-constrained sketch may owe that to earlier relations, so the rank decides: going
    // from 7 to 8 means the new relation fixed something more, while staying at 7 means it only
    // repeats.
    return sketch::driving_relation_rank(with) > sketch::driving_relation_rank(before) ? Contribution::Adds
                                                                                       : Contribution::Redundant;
}

}  // namespace

std::optional<PointRef> nearest_dimension_point(const sketch::Sketch& sketch, Vec2 pointer, double tolerance) {
    const std::optional<NearestPoint> p = nearest_sketch_point(sketch, SketchId{}, pointer, tolerance);
    if (!p) return std::nullopt;
    return PointRef{p->entity, p->role};
}

// Works out the next pick from what is already chosen. After a curve only a different line can
// follow, after a point only another point, and with nothing chosen either will do. An empty pick
// means that nothing usable lies within the tolerance.
DimensionPick dimension_pick(const sketch::Sketch& sketch, const DimensionPick& first_pick, bool target_waiting,
                             Vec2 pointer, double tolerance) {
    const std::optional<SketchEntityId> curve = nearest_sketch_curve(sketch, pointer, tolerance);
    // This comes before the test of target_waiting, so a second line can still be picked while a
    // target waits; the other picks cannot.
    if (const SketchEntityId* first = std::get_if<SketchEntityId>(&first_pick)) {
        if (curve && *curve != *first && is_measured_line(sketch, *curve)) return *curve;
        return std::monostate{};
    }
    if (target_waiting) return std::monostate{};
    const std::optional<PointRef> p = nearest_dimension_point(sketch, pointer, tolerance);
    if (std::holds_alternative<PointRef>(first_pick)) {
        if (p) return *p;
        return std::monostate{};
    }
    if (p && curve) {
        const sketch::EntityGeo& geo = sketch.entities.at(*curve).geo;
        const bool round = std::holds_alternative<sketch::Circle>(geo) || std::holds_alternative<sketch::Arc>(geo);
        const std::optional<Vec2> at = measured_point(sketch, *p);
        const double distance = sketch_entity_distance(geo, pointer[0], pointer[1]);
        // A circle or arc beats a point only when the pointer is clearly nearer to the curve: 0.2
        // from the rim and 0.5 from the centre picks the circle. The margin of 1e-7 leaves the
        // point chosen when both are equally near, as on an arc's end. Other curves yield to the
        // point, since otherwise a line's ends could hardly be picked.
        if (round && at && distance + 1e-7 < norm(pointer - *at)) return *curve;
        return *p;
    }
    if (p) return *p;
    if (curve) return *curve;
    return std::monostate{};
}

// Chooses what a single entity is measured by. The pointer matters only for an ellipse, and a lone
// point has nothing to measure.
std::optional<DimensionTarget> entity_dimension_target(const sketch::Sketch& sketch, const SketchEntityId& id,
                                                       std::optional<Vec2> pointer) {
    const sketch::Entity* e = measured_entity(sketch, id);
    if (!e) return std::nullopt;
    const auto ends = [&](PointRoleKind a, PointRoleKind b) -> DimensionTarget {
        return dimension_target::Points{PointRef{id, a}, PointRef{id, b}};
    };
    return std::visit(
        [&](const auto& g) -> std::optional<DimensionTarget> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Point>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, sketch::Circle> || std::is_same_v<T, sketch::Arc>) {
                return dimension_target::Circular{id};
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                return ends(PointRoleKind::Position, PointRoleKind::TextTop);
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                return ellipse_target(id, g, pointer.value_or(g.center));
            } else {
                // The remaining kinds are measured from end to end. Whether these roles exist is
                // not checked here; make_dimension_constraint returns nothing when a point cannot
                // be found.
                return ends(PointRoleKind::Start, PointRoleKind::End);
            }
        },
        e->geo);
}

// False does not mean parallel: it is also the answer for the same line twice, a missing line,
// another kind of entity or a line without length. Callers that need parallel lines must rule
// those out separately, as gap_points does.
bool lines_nonparallel(const sketch::Sketch& sketch, const SketchEntityId& a, const SketchEntityId& b) {
    if (a == b) return false;
    const sketch::Line* la = measured_line(sketch, a);
    const sketch::Line* lb = measured_line(sketch, b);
    if (!la || !lb) return false;
    const Vec2 da = la->end - la->start;
    const Vec2 db = lb->end - lb->start;
    const double na = norm(da);
    const double nb = norm(db);
    if (!(na > 0.0) || !(nb > 0.0)) return false;
    // The cross product over both lengths is the sine of the angle between the lines, so the limit
    // of 1e-9 does not depend on how long they are. Directions (10,0) and (0,5) give 50 / 50 = 1;
    // (10,0) and (-4,0) give 0, so opposite directions count as parallel.
    return std::abs(da[0] * db[1] - da[1] * db[0]) / (na * nb) > 1e-9;
}

std::optional<DimensionTarget> line_pair_target(const sketch::Sketch& sketch, const SketchEntityId& a,
                                                const SketchEntityId& b) {
    if (a == b) return std::nullopt;
    // Asked first because it establishes that both are lines with length; after that, a false from
    // lines_nonparallel really means parallel.
    const auto gap = gap_points(sketch, a, b);
    if (!gap) return std::nullopt;
    if (lines_nonparallel(sketch, a, b)) return dimension_target::LineAngle{a, b};
    // Parallel lines lying on one another have neither an angle nor a gap to measure, so they give
    // no target.
    if (norm(gap->second - gap->first) > 1e-9) return dimension_target::ParallelLines{a, b};
    return std::nullopt;
}

DimensionOrientation dimension_orientation_flags(const sketch::Sketch& sketch, const DimensionTarget& target,
                                                 Vec2 pointer, DimensionModifiers keys) {
    DimensionOrientation out;
    if (const auto* c = std::get_if<dimension_target::Circular>(&target)) {
        const sketch::Entity* e = measured_entity(sketch, c->entity);
        // Only a circle can get a diameter, and alt turns it into a radius; an arc gets a radius
        // with or without the key.
        out.diameter = e && std::holds_alternative<sketch::Circle>(e->geo) && !keys.alt;
    }
    // Any held key switches off the choice by pointer position. Shift wins over ctrl, and alt
    // alone leaves both flags unset, which gives the direct distance between two points.
    if (keys.alt || keys.ctrl || keys.shift) {
        out.horizontal = keys.shift;
        out.vertical = keys.ctrl && !keys.shift;
        return out;
    }
    const auto* points = std::get_if<dimension_target::Points>(&target);
    if (!points) return out;
    const std::optional<Vec2> p1 = measured_point(sketch, points->a);
    const std::optional<Vec2> p2 = measured_point(sketch, points->b);
    if (!p1 || !p2) return out;
    // Points level with or above one another would give an axis distance equal to the direct one
    // or zero, so the direct distance is kept wherever the pointer is.
    if (std::abs((*p2)[0] - (*p1)[0]) < 1e-9 || std::abs((*p2)[1] - (*p1)[1]) < 1e-9) return out;
    const double minx = std::min((*p1)[0], (*p2)[0]);
    const double maxx = std::max((*p1)[0], (*p2)[0]);
    const double miny = std::min((*p1)[1], (*p2)[1]);
    const double maxy = std::max((*p1)[1], (*p2)[1]);
    const double x = pointer[0];
    const double y = pointer[1];
    const bool within_x = minx <= x && x <= maxx;
    const bool within_y = miny <= y && y <= maxy;
    // The pointer's place around the box of the two points decides. For (0,0) and (4,3), a pointer
    // at (6,1) is beside the box and measures the height 3, one at (2,5) is above it and measures
    // the width 4, and one inside or off a corner, such as (6,5), measures the direct 5. The two
    // conditions exclude each other, so at most one flag is set.
    if ((x < minx || x > maxx) && within_y) out.vertical = true;
    if (within_x && (y < miny || y > maxy)) out.horizontal = true;
    return out;
}

// Returns the relation with its value measured from the current geometry, together with the anchor
// that label offsets count from. The anchors must agree with those of dimension_anchor_points,
// because land_dimension uses one for a new dimension and the other for an existing one.
std::optional<std::pair<sketch::Constraint, Vec2>> make_dimension_constraint(const sketch::Sketch& sketch,
                                                                             const DimensionTarget& target,
                                                                             DimensionOrientation orientation) {
    using Made = std::optional<std::pair<sketch::Constraint, Vec2>>;
    return std::visit(
        [&](const auto& t) -> Made {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, dimension_target::Points>) {
                const std::optional<Vec2> p1 = measured_point(sketch, t.a);
                const std::optional<Vec2> p2 = measured_point(sketch, t.b);
                if (!p1 || !p2) return std::nullopt;
                const Vec2 mid = halfway(*p1, *p2);
                // Axis distances are stored without sign, so swapping the two points gives the
                // same value. Horizontal is tested first and wins if both flags are set.
                if (orientation.horizontal)
                    return Made{{sketch::HorizontalDistance{t.a, t.b, std::abs((*p2)[0] - (*p1)[0])}, mid}};
                if (orientation.vertical)
                    return Made{{sketch::VerticalDistance{t.a, t.b, std::abs((*p2)[1] - (*p1)[1])}, mid}};
                return Made{{sketch::Distance{t.a, t.b, norm(*p2 - *p1)}, mid}};
            } else if constexpr (std::is_same_v<T, dimension_target::ParallelLines>) {
                // The target may have been chosen earlier, so the lines are tested again: they may
                // have turned or come to lie on one another since.
                if (lines_nonparallel(sketch, t.a, t.b)) return std::nullopt;
                const auto gap = gap_points(sketch, t.a, t.b);
                if (!gap) return std::nullopt;
                const double spacing = norm(gap->second - gap->first);
                if (!(spacing > 1e-9)) return std::nullopt;
                return Made{{sketch::LineDistance{t.a, t.b, spacing}, halfway(gap->first, gap->second)}};
            } else if constexpr (std::is_same_v<T, dimension_target::Circular>) {
                const sketch::Entity* e = measured_entity(sketch, t.entity);
                if (!e) return std::nullopt;
                double radius = 0.0;
                Vec2 center{};
                if (const auto* c = std::get_if<sketch::Circle>(&e->geo)) {
                    radius = c->radius;
                    center = c->center;
                } else if (const auto* a = std::get_if<sketch::Arc>(&e->geo)) {
                    radius = norm(a->start - a->center);
                    center = a->center;
                } else {
                    return std::nullopt;
                }
                const bool circle = std::holds_alternative<sketch::Circle>(e->geo);
                // The flag alone is not enough: an arc gets a radius even if the caller asks for a
                // diameter.
                if (orientation.diameter && circle) return Made{{sketch::Diameter{t.entity, 2.0 * radius}, center}};
                return Made{{sketch::Radius{t.entity, radius}, center}};
            } else {
                // Passing this test also means that both ids name lines, so the pointers
                // dereferenced below are not null.
                if (!lines_nonparallel(sketch, t.a, t.b)) return std::nullopt;
                const sketch::Line& la = *measured_line(sketch, t.a);
                const sketch::Line& lb = *measured_line(sketch, t.b);
                const Vec2 da = la.end - la.start;
                const Vec2 db = lb.end - lb.start;
                // The angle lies between the directions from start to end and ranges from 0 to pi.
                // Directions (1,0) and (-1,1) have cross product 1 and dot product -1, giving 135
                // degrees and not the 45 between the undirected lines; reversing one line changes
                // the value.
                const double angle = std::abs(std::atan2(da[0] * db[1] - da[1] * db[0], da[0] * db[0] + da[1] * db[1]));
                const Vec2 anchor = halfway(halfway(la.start, la.end), halfway(lb.start, lb.end));
                return Made{{sketch::Angle{t.a, t.b, angle}, anchor}};
            }
        },
        target);
}

// Finds the anchor from a relation already in the sketch, at its present geometry. Relations that
// are not dimensions, and those whose entities are gone, give none.
std::optional<Vec2> dimension_anchor_points(const sketch::Sketch& sketch, const sketch::Constraint& relation) {
    using namespace sketch;
    return std::visit(
        [&](const auto& c) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, LineDistance>) {
                const auto gap = line_distance_points(sketch, c.a, c.b);
                if (!gap) return std::nullopt;
                return halfway(gap->first, gap->second);
            } else if constexpr (std::is_same_v<T, Radius> || std::is_same_v<T, Diameter>) {
                return measured_point(sketch, PointRef{c.entity, PointRoleKind::Center});
            } else if constexpr (std::is_same_v<T, Angle>) {
                const Line* la = measured_line(sketch, c.a);
                const Line* lb = measured_line(sketch, c.b);
                if (!la || !lb) return std::nullopt;
                return halfway(halfway(la->start, la->end), halfway(lb->start, lb->end));
            } else if constexpr (std::is_same_v<T, Distance> || std::is_same_v<T, HorizontalDistance> ||
                                 std::is_same_v<T, VerticalDistance>) {
                const std::optional<Vec2> a = measured_point(sketch, c.a);
                const std::optional<Vec2> b = measured_point(sketch, c.b);
                if (!a || !b) return std::nullopt;
                return halfway(*a, *b);
            } else {
                return std::nullopt;
            }
        },
        relation);
}

// Looks first for the dimension recorded as driving an entity's size, then for a relation that
// measures the same thing. The first step can find a dimension of another kind than the one asked
// for.
std::optional<ConstraintId> find_existing_dimension(const sketch::Sketch& sketch, const sketch::Constraint& relation) {
    using namespace sketch;
    std::optional<SketchEntityId> sized;
    if (const auto* r = std::get_if<Radius>(&relation)) sized = r->entity;
    if (const auto* d = std::get_if<Diameter>(&relation)) sized = d->entity;
    if (const auto* d = std::get_if<Distance>(&relation)) {
        const auto ends = [&](const PointRef& a, const PointRef& b) {
            return a.entity == b.entity && a.role.kind() == PointRoleKind::Start && b.role.kind() == PointRoleKind::End;
        };
        // A distance between the start and end of one entity is that entity's size, in whichever
        // order the points were picked.
        if (ends(d->a, d->b) || ends(d->b, d->a)) sized = d->a.entity;
    }
    if (sized) {
        const auto driver = sketch.dimension_drivers.find(*sized);
        if (driver != sketch.dimension_drivers.end()) {
            const auto it = sketch.constraints.find(driver->second);
            // The record counts only if its constraint still exists and is a dimension; otherwise
            // the search goes on through all relations.
            if (it != sketch.constraints.end() && is_dimension(it->second)) return driver->second;
        }
    }
    for (const auto& [id, existing] : sketch.constraints)
        if (measures_same(existing, relation)) return id;
    return std::nullopt;
}

// Ends in one of three ways: refused, an existing dimension to use instead, or a new sketch that
// holds the dimension as driving or driven. All trials run on copies.
DimensionLanding land_dimension(const sketch::Sketch& sketch, const DimensionTarget& target, Vec2 label,
                                DimensionOrientation orientation) {
    // make_dimension_constraint would turn this case down too, but without a reason; testing it
    // here lets the refusal carry its message.
    if (const auto* angle = std::get_if<dimension_target::LineAngle>(&target);
        angle && !lines_nonparallel(sketch, angle->a, angle->b))
        return dimension_landing::Refused{kDimensionAngleNeedsLines};
    const auto made = make_dimension_constraint(sketch, target, orientation);
    if (!made) return dimension_landing::Refused{};
    const auto& [relation, anchor] = *made;

    if (const std::optional<ConstraintId> existing = find_existing_dimension(sketch, relation)) {
        // The offset must count from the existing dimension's own anchor, which can differ from
        // that of the relation just built; the latter serves only when the former cannot be found.
        const std::optional<Vec2> at = dimension_anchor_points(sketch, sketch.constraints.at(*existing));
        return dimension_landing::Existing{*existing, label - at.value_or(anchor)};
    }

    sketch::Sketch working = sketch;
    const auto* lines = std::get_if<dimension_target::ParallelLines>(&target);
    // The lookups cannot fail, since make_dimension_constraint has already found both lines. Two
    // fixed lines cannot move, so their spacing can only be reported, and the dimension becomes
    // driven.
    const bool both_fixed = lines && working.entities.at(lines->a).fixed && working.entities.at(lines->b).fixed;
    // A spacing holds only between parallel lines: they are made so when the sketch takes it.
    if (lines && !both_fixed) {
        sketch::Sketch trial = working;
        const ConstraintId parallel = sketch::add_constraint(trial, sketch::Parallel{lines->a, lines->b});
        // The parallel relation is kept only if it adds something. When the sketch already implies
        // it or cannot hold it, the trial is dropped and working stays as it was.
        if (judge_new_relation(working, trial, parallel) == Contribution::Adds) working = std::move(trial);
    }
    // Taken after the parallel relation went in, so that the rank gained is that of the dimension
    // alone.
    const sketch::Sketch before = working;
    const ConstraintId id = sketch::add_constraint(working, relation);
    // Judging solves working in place; this copy keeps the state with the relation added but not
    // yet solved, for the driven case below to start from.
    const sketch::Sketch added = working;
    const bool driving = judge_new_relation(before, working, id) == Contribution::Adds && !both_fixed;
    if (!driving) {
        // A driven dimension adds no equation: the sketch only fails now when it failed before.
        working = added;
        const bool marked = sketch::set_dimension_driven(working, id, true).has_value();
        const bool fails =
            !marked || std::holds_alternative<sketch::Inconsistent>(sketch::solve_sketch_after_edit(working).state);
        if (fails) return dimension_landing::Refused{kDimensionConflicts};
    }
    // Stored relative to the anchor and not as a position: a label at (2,5) over an anchor at
    // (2,0) is kept as (0,5).
    working.label_offsets.insert_or_assign(id, label - anchor);
    return dimension_landing::Added{std::move(working), id, driving};
}

}  // namespace cad
