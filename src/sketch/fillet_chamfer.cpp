/*
 * Cuts the corner where two lines share an end, with a tangent arc or a straight line. Both
 * operations validate the corner first, so errors come before the first change. They then pull the
 * two line ends back, hand the old corner's relations on, and only then add the new entity with
 * its own relations. That order matters, because the hand-over picks relations by the line ends
 * they name. The previews run the same operations on a copy of the sketch.
 */
#include "sketch/fillet_chamfer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/intersect.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"

namespace cad::sketch {

namespace {

// The texts that differ between the two operations.
struct CornerWords {
    std::string_view op;      // "fillet" / "chamfer"
    std::string_view length;  // "radius" / "distance"
};
constexpr CornerWords kFillet{"fillet", "radius"};
constexpr CornerWords kChamfer{"chamfer", "distance"};

CadError corner_error(const CornerWords& w, std::string_view text) {
    return CadError::other(std::string(w.op) + ": " + std::string(text));
}

// The corner as the checks common to both operations found it.
struct Corner {
    PointRef first_end, second_end;  // the line ends at the corner
    Vec2 c;                          // the first line's corner end
    Vec2 ua, ub;                     // unit directions from the corner to the far ends
    double la = 0, lb = 0;           // distances from the corner to the far ends
    double cos = 0;                  // ua . ub, clamped to [-1, 1]
};

std::expected<Corner, CadError> find_corner(const Sketch& sketch, const SketchEntityId& first,
                                            const SketchEntityId& second, double length, const CornerWords& w) {
    if (first == second) return std::unexpected(corner_error(w, "the two lines must differ"));
    // The negated test also refuses NaN, which a plain length <= 0 would let through.
    if (!(std::isfinite(length) && length > 0))
        return std::unexpected(corner_error(w, std::string(w.length) + " must be positive"));
    auto fa = sketch.entities.find(first), fb = sketch.entities.find(second);
    if (fa == sketch.entities.end() || fb == sketch.entities.end())
        return std::unexpected(corner_error(w, "missing entity"));
    const Line* a = std::get_if<Line>(&fa->second.geo);
    const Line* b = std::get_if<Line>(&fb->second.geo);
    if (!a || !b) return std::unexpected(corner_error(w, "both entities must be lines"));

    struct Pair {
        bool a_start, b_start;
    };
    constexpr std::array<Pair, 4> kPairs{{{true, true}, {true, false}, {false, true}, {false, false}}};
    std::optional<Pair> found;
    // Ends closer than 1e-7 count as shared. The first match wins, so two lines that share both
    // ends are cut at the pair listed earliest.
    for (const Pair& p : kPairs) {
        const Vec2 pa = p.a_start ? a->start : a->end, pb = p.b_start ? b->start : b->end;
        if (norm(pa - pb) < 1e-7) {
            found = p;
            break;
        }
    }
    if (!found) return std::unexpected(corner_error(w, "the two lines do not share an endpoint"));

    Corner k;
    k.first_end = {first, found->a_start ? PointRoleKind::Start : PointRoleKind::End};
    k.second_end = {second, found->b_start ? PointRoleKind::Start : PointRoleKind::End};
    k.c = found->a_start ? a->start : a->end;
    const Vec2 ua = (found->a_start ? a->end : a->start) - k.c;
    const Vec2 ub = (found->b_start ? b->end : b->start) - k.c;
    k.la = norm(ua);
    k.lb = norm(ub);
    if (k.la < 1e-9 || k.lb < 1e-9) return std::unexpected(corner_error(w, "degenerate (zero-length) line"));
    k.ua = ua * (1.0 / k.la);
    k.ub = ub * (1.0 / k.lb);
    // Rounding can push the product of two unit vectors just past 1 or -1, and the fillet would
    // then take the square root of a negative number.
    k.cos = std::clamp(dot(k.ua, k.ub), -1.0, 1.0);
    if (k.cos > 0.999999999)
        return std::unexpected(corner_error(w, "corner angle too small for a " + std::string(w.op)));
    return k;
}

void move_line_end(Sketch& sketch, const PointRef& end, Vec2 to) {
    Line& line = std::get<Line>(sketch.entities.at(end.entity).geo);
    (end.role == PointRoleKind::Start ? line.start : line.end) = to;
}

bool same_subject(const RelationSubject& s, const PointRef& p) {
    const PointRef* r = std::get_if<PointRef>(&s);
    return r && *r == p;
}

// A kept relation repeats `c` when it is equal, or for Coincident also with its points swapped.
bool repeats(const Constraint& kept, const Constraint& c) {
    if (constraints_equal(kept, c)) return true;
    const auto* x = std::get_if<Coincident>(&kept);
    const auto* y = std::get_if<Coincident>(&c);
    return x && y && x->a == y->b && x->b == y->a;
}

// A Horizontal or Vertical through two points of one entity holds that entity level on its own.
bool levels_one_entity(const Constraint& c) {
    if (const auto* h = std::get_if<Horizontal>(&c)) return h->a.entity == h->b.entity;
    if (const auto* v = std::get_if<Vertical>(&c)) return v->a.entity == v->b.entity;
    return false;
}

template <class Op>
std::expected<std::array<Entity, 3>, CadError> corner_preview(const Sketch& sketch, const SketchEntityId& first,
                                                              const SketchEntityId& second, double length, Op op) {
    // Running the real operation and the solve on a copy leaves the caller's sketch alone. The
    // result holds the first line, the second line and the new entity, in that order.
    Sketch copy = sketch;
    auto done = op(copy, first, second, length);
    if (!done) return std::unexpected(std::move(done.error()));
    solve_sketch_after_edit(copy);
    return std::array<Entity, 3>{copy.entities.at(first), copy.entities.at(second), copy.entities.at(done->new_entity)};
}

}  // namespace

bool constraints_equal(const Constraint& a, const Constraint& b) { return a == b; }

// Called after the line ends were pulled back, so the old corner position has to be passed in.
// Relations that move go to a new point there, which is held on both lines and so still marks
// where they would meet.
std::pair<RelationLabels, RelationLabels> carry_corner_relations(Sketch& sketch, Vec2 corner, const PointRef& first_end,
                                                                 const PointRef& second_end) {
    std::vector<ConstraintId> to_remove, to_move;
    for (const auto& [id, c] : sketch.constraints) {
        std::size_t count = 0;
        // Two matches mean the relation joins both ends, like a Coincident that made the corner;
        // the ends are now apart, so it goes. One match moves: a Distance over a whole line then
        // runs from its far end to the old corner. A Horizontal over one line also matches once
        // but stays on that line.
        for (const RelationSubject& s : constraint_point_refs(c))
            if (same_subject(s, first_end) || same_subject(s, second_end)) ++count;
        if (count >= 2) to_remove.push_back(id);
        else if (count == 1 && !levels_one_entity(c)) to_move.push_back(id);
    }

    RelationLabels removed, moved;
    for (const ConstraintId& id : to_remove) removed.emplace_back(id, constraint_label(sketch, id));
    for (const ConstraintId& id : to_remove) remove_constraint(sketch, id);
    if (to_move.empty()) return {std::move(removed), std::move(moved)};

    const SketchEntityId p = add_entity(sketch, Entity{Point{corner}, true, false});
    const PointRef at_p{p, PointRoleKind::Position};
    // Starts with the two relations that hold the new point, so a moved relation that would say
    // the same is caught below.
    std::vector<Constraint> kept;
    kept.push_back(PointOnLine{at_p, first_end.entity});
    kept.push_back(PointOnLine{at_p, second_end.entity});
    for (const Constraint& c : kept) add_constraint(sketch, c);

    for (const ConstraintId& id : to_move) {
        std::vector<RelationSubject> refs = constraint_point_refs(sketch.constraints.at(id));
        for (RelationSubject& s : refs)
            if (same_subject(s, first_end) || same_subject(s, second_end)) s = at_p;
        // A point slot always receives a point, so the rebuild cannot fail.
        Constraint rebuilt = *constraint_with_refs(sketch.constraints.at(id), refs);
        // If both line ends were Coincident with one outside point, the two relations become equal
        // once the ends are replaced. The second is removed and reported as removed, with its
        // label read beforehand.
        if (std::ranges::any_of(kept, [&](const Constraint& k) { return repeats(k, rebuilt); })) {
            removed.emplace_back(id, constraint_label(sketch, id));
            remove_constraint(sketch, id);
            continue;
        }
        kept.push_back(rebuilt);
        // Overwriting in place keeps the relation's id. The label is read afterwards, so it
        // describes the relation as moved.
        sketch.constraints.at(id) = std::move(rebuilt);
        moved.emplace_back(id, constraint_label(sketch, id));
    }
    clear_solve_state(sketch);
    return {std::move(removed), std::move(moved)};
}

std::expected<CornerEditResult, CadError> sketch_fillet(Sketch& sketch, const SketchEntityId& first,
                                                        const SketchEntityId& second, double radius) {
    auto found = find_corner(sketch, first, second, radius, kFillet);
    if (!found) return std::unexpected(std::move(found.error()));
    const Corner& k = *found;
    const double s = std::sqrt((1 - k.cos) * 0.5);  // sine of half the corner angle
    const Vec2 w = k.ua + k.ub;
    const double lw = norm(w);
    if (s < 1e-9 || lw < 1e-9)
        return std::unexpected(corner_error(kFillet, "the lines are straight through the corner"));
    // The root here is the cosine of half the corner angle, so t is radius / tan(half), the
    // distance from the corner to each tangent point. At 90 degrees a radius of 1 gives t = 1; at
    // 60 degrees it gives 1.732.
    const double t = std::sqrt((1 + k.cos) * 0.5) * radius / s;
    if (k.la + 1e-9 < t || k.lb + 1e-9 < t)
        return std::unexpected(corner_error(kFillet, "radius too large for the selected lines"));

    const Vec2 bisector = w * (1.0 / lw);
    const Vec2 m = k.c + (radius / s) * bisector;
    const Vec2 nearest = m - radius * bisector;
    const Vec2 ta = k.c + t * k.ua, tb = k.c + t * k.ub;
    // The order of the tangent points decides which way round the arc goes, and it must pass
    // through its circle's point nearest the corner. With the corner at (0, 0), ua = (1, 0), ub =
    // (0, 1) and radius 1, the centre is (1, 1) and that point is about (0.29, 0.29). It lies on
    // the span from tb to ta, so from_a is false.
    const bool from_a = arc_contains_angle(nearest, m, ta, tb);
    const Arc arc = from_a ? Arc{m, ta, tb} : Arc{m, tb, ta};

    move_line_end(sketch, k.first_end, ta);
    move_line_end(sketch, k.second_end, tb);
    // Must come before the new relations are added: a Coincident between the arc and a trimmed end
    // would match once and be moved to the old corner.
    auto [removed, moved] = carry_corner_relations(sketch, k.c, k.first_end, k.second_end);

    const SketchEntityId id = add_entity(sketch, Entity{arc, false, false});
    // Follows the order chosen above, so each arc end is joined to the line whose tangent point it
    // was built from.
    add_constraint(sketch, Coincident{{id, PointRoleKind::Start}, from_a ? k.first_end : k.second_end});
    add_constraint(sketch, Coincident{{id, PointRoleKind::End}, from_a ? k.second_end : k.first_end});
    add_constraint(sketch, Tangent{id, second});
    add_constraint(sketch, Tangent{id, first});
    add_constraint(sketch, Radius{id, radius});
    return CornerEditResult{id, std::move(removed), std::move(moved)};
}

std::expected<CornerEditResult, CadError> sketch_chamfer(Sketch& sketch, const SketchEntityId& first,
                                                         const SketchEntityId& second, double distance) {
    auto found = find_corner(sketch, first, second, distance, kChamfer);
    if (!found) return std::unexpected(std::move(found.error()));
    const Corner& k = *found;
    // The cosine is -1 when one line runs straight on into the other; a cut there would lie along
    // the lines and remove no corner.
    if (std::abs(k.cos + 1) < 1e-9)
        return std::unexpected(corner_error(kChamfer, "the lines are straight through the corner"));
    if (k.la + 1e-9 < distance || k.lb + 1e-9 < distance)
        return std::unexpected(corner_error(kChamfer, "distance too large for the selected lines"));

    // The distance is measured along each line, so the gap depends on the angle: a distance of 1
    // puts na and nb 1.414 apart at 90 degrees and 1 apart at 60.
    const Vec2 na = k.c + distance * k.ua, nb = k.c + distance * k.ub;
    move_line_end(sketch, k.first_end, na);
    move_line_end(sketch, k.second_end, nb);
    auto [removed, moved] = carry_corner_relations(sketch, k.c, k.first_end, k.second_end);

    const SketchEntityId id = add_entity(sketch, Entity{Line{na, nb}, false, false});
    add_constraint(sketch, Coincident{{id, PointRoleKind::Start}, k.first_end});
    add_constraint(sketch, Coincident{{id, PointRoleKind::End}, k.second_end});
    // The chamfer line's own length holds the cut; the distance along the lines is not kept.
    add_constraint(sketch, Distance{{id, PointRoleKind::Start}, {id, PointRoleKind::End}, norm(nb - na)});
    return CornerEditResult{id, std::move(removed), std::move(moved)};
}

std::expected<std::array<Entity, 3>, CadError> fillet_preview(const Sketch& sketch, const SketchEntityId& first,
                                                              const SketchEntityId& second, double radius) {
    return corner_preview(sketch, first, second, radius, sketch_fillet);
}

std::expected<std::array<Entity, 3>, CadError> chamfer_preview(const Sketch& sketch, const SketchEntityId& first,
                                                               const SketchEntityId& second, double distance) {
    return corner_preview(sketch, first, second, distance, sketch_chamfer);
}

}  // namespace cad::sketch
