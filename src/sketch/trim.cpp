/*
 * Cuts a line, circle or arc where other curves cross it and removes the span under the pick.
 * collect_crossings finds the crossing points and turns them into parameters along the target, and
 * pieces_of sorts these into spans and marks the picked one. trim_entities then adds the surviving
 * spans as new entities, moves relations and dimension drivers onto them, and erases the original;
 * its refusals all come before the first change. trim_cuts and trim_removed_span follow the same
 * path in two halves, so crossings found once can answer many picks without touching the sketch.
 */
#include "sketch/trim.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cad_core/vec_checks.h"
#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/intersect.h"
#include "sketch/labels.h"

namespace cad::sketch {
namespace {

std::unexpected<CadError> fail(std::string text) { return std::unexpected(CadError::other(std::move(text))); }

// The circle a cutter or target runs on; an arc's radius is its start radius.
struct Carrier {
    Vec2 center{};
    double radius = 0.0;
};
Carrier circle_of(const Circle& c) { return {c.center, c.radius}; }
Carrier circle_of(const Arc& a) { return {a.center, norm(a.start - a.center)}; }

// For a circle or arc this is the radius vector turned a quarter turn: with the centre at the
// origin, (2, 0) gives (0, 2). The result is not normalised, so comparisons have to allow for its
// length. Other geometry kinds must be kept out, as std::get would throw.
Vec2 direction_at(const EntityGeo& geo, Vec2 p) {
    if (const Line* l = std::get_if<Line>(&geo)) return l->end - l->start;
    const Vec2 c = std::holds_alternative<Circle>(geo) ? std::get<Circle>(geo).center : std::get<Arc>(geo).center;
    return {-(p[1] - c[1]), p[0] - c[0]};
}

// True for everything but an arc, so that callers can filter both sides of a crossing without
// checking kinds.
bool on_arc(const EntityGeo& geo, Vec2 p) {
    const Arc* a = std::get_if<Arc>(&geo);
    return !a || arc_contains_angle(p, a->center, a->start, a->end);
}

// Where cutter `o` crosses target `t`; both are lines, circles or arcs.
std::vector<Vec2> crossings_of(const EntityGeo& t, const EntityGeo& o) {
    const Line* tl = std::get_if<Line>(&t);
    const Line* ol = std::get_if<Line>(&o);
    if (tl && ol) {
        // Parallel lines have no single crossing, so they take a separate path that can give
        // several points. The cross product is not normalised: the limit applies to both lengths
        // times the sine of the angle.
        if (std::abs(cross(tl->end - tl->start, ol->end - ol->start)) < 1e-12)
            return point_on_segment_parameter(tl->start, tl->end, ol->start, ol->end);
        if (const auto p = segment_segment_intersection(tl->start, tl->end, ol->start, ol->end)) return {*p};
        return {};
    }
    auto carrier = [](const EntityGeo& g) {
        return std::holds_alternative<Circle>(g) ? circle_of(std::get<Circle>(g)) : circle_of(std::get<Arc>(g));
    };
    std::vector<Vec2> raw;
    if (tl || ol) {
        // The line may be the target or the cutter; the other one supplies the circle.
        const Line& seg = tl ? *tl : *ol;
        const Carrier c = carrier(tl ? o : t);
        raw = segment_circle_intersections(seg.start, seg.end, c.center, c.radius);
    } else {
        const Carrier a = carrier(t);
        const Carrier b = carrier(o);
        raw = circle_circle_intersections(a.center, a.radius, b.center, b.radius);
    }
    std::vector<Vec2> out;
    // The raw points lie on full circles, so those on the open part of an arc are dropped here.
    // For the upper half of a unit circle and a vertical line through its centre, (0, 1) stays and
    // (0, -1) goes.
    for (const Vec2& p : raw)
        if (on_arc(t, p) && on_arc(o, p)) out.push_back(p);
    return out;
}

// One span of the trimmed entity, whether it reaches the entity's old ends, and whether it is the
// span under the pick (the one trimmed away).
struct Piece {
    EntityGeo geo;
    bool at_old_start = false;
    bool at_old_end = false;
    bool picked = false;
};

// Built in place: a span moved in whole as a temporary trips a false uninitialized-use warning in
// GCC 12 (on the text alternative of its geometry).
template <class Geo>
void add_piece(std::vector<Piece>& pieces, const Geo& geo, bool at_old_start, bool at_old_end, bool picked) {
    Piece& piece = pieces.emplace_back();
    piece.geo.emplace<Geo>(geo);
    piece.at_old_start = at_old_start;
    piece.at_old_end = at_old_end;
    piece.picked = picked;
}

// How the trimmed entity is parametrised along its spans.
struct Spans {
    std::vector<double> params;
    double pick = 0.0;
};

// The crossing parameter on the target, or none where the spans ignore it (at or next to a line's
// or an arc's own ends).
std::optional<double> span_parameter(const EntityGeo& t, Vec2 p) {
    // The scale depends on the kind: a fraction from 0 to 1 for a line, an absolute angle for a
    // circle, and the angle past the start for an arc. pieces_of reads the parameters on the same
    // scales, so the two have to change together.
    if (const Line* l = std::get_if<Line>(&t)) {
        const Vec2 d = l->end - l->start;
        // Projects the point onto the line: from (0, 0) to (10, 0), the point (4, 0) gives 0.4.
        // The lower bound on the divisor prevents a division by zero.
        const double u = dot(p - l->start, d) / std::max(dot(d, d), 1e-18);
        // A crossing at a corner shared with a neighbour would otherwise cut off a sliver at the
        // end.
        if (u > 1e-6 && u < 0.999999) return u;
        return std::nullopt;
    }
    // A circle has no ends, so every crossing counts.
    if (const Circle* c = std::get_if<Circle>(&t)) return point_angle(p, c->center);
    const Arc& a = std::get<Arc>(t);
    const auto [s, e] = arc_angle_range(a.center, a.start, a.end);
    // Measuring from the start angle lets an arc run through zero: from 350 to 20 degrees, a point
    // at 10 degrees lies 20 into a sweep of 30. The code itself works in radians.
    const double u = unwrapped_angle(p, a.center, s) - s;
    if (u > 1e-6 && u < (e - s) - 1e-6) return u;
    return std::nullopt;
}

Vec2 on_circle(Vec2 center, double radius, double angle) {
    return {center[0] + radius * std::cos(angle), center[1] + radius * std::sin(angle)};
}

// Returns the spans in order along the target, exactly one of them marked as picked. A line or arc
// without inner crossings gives a single picked span, which the callers turn into a refusal.
std::expected<std::vector<Piece>, CadError> pieces_of(const EntityGeo& t, const std::vector<double>& crossing_params,
                                                      Vec2 pick) {
    std::vector<Piece> pieces;
    if (const Line* l = std::get_if<Line>(&t)) {
        std::vector<double> raw = crossing_params;
        // The ends are added as parameters so that the spans cover the whole line. Crossings at
        // 0.3 and 0.7 give 0, 0.3, 0.7, 1, and a pick at 0.5 marks the middle one of three spans.
        raw.push_back(0.0);
        raw.push_back(1.0);
        const std::vector<double> params = distinct_sorted_params(std::move(raw));
        if (params.size() < 2) return fail("trim: degenerate line");
        const Vec2 d = l->end - l->start;
        // A pick beyond either end counts as a pick on the end span.
        const double at = std::clamp(dot(pick - l->start, d) / std::max(dot(d, d), 1e-18), 0.0, 1.0);
        const std::size_t picked = span_index(params, at);
        for (std::size_t i = 0; i + 1 < params.size(); ++i) {
            const bool from_start = params[i] <= 1e-9;
            const bool to_end = std::abs(params[i + 1] - 1.0) <= 1e-9;
            // The old ends are kept exactly, so relations riding on them still hold.
            const Vec2 a = from_start ? l->start : l->start + d * params[i];
            const Vec2 b = to_end ? l->end : l->start + d * params[i + 1];
            add_piece(pieces, Line{a, b}, from_start, to_end, i == picked);
        }
        return pieces;
    }
    if (const Circle* c = std::get_if<Circle>(&t)) {
        const std::vector<double> angles = distinct_sorted_params(crossing_params);
        // One cut point does not divide a closed curve: the only span would be the whole circle.
        if (angles.size() < 2) return fail("trim: circle has fewer than two distinct intersections to trim against");
        const std::size_t picked = angular_span_index(angles, point_angle(pick, c->center));
        const std::size_t n = angles.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double a0 = angles[i];
            // The last span runs through the starting direction back to the first angle. Angles 1
            // and 4 give the spans 1 to 4 and 4 to about 7.28.
            const double a1 = i + 1 < n ? angles[i + 1] : angles[0] + kTwoPi;
            // Both flags are false because a circle has no old ends, so each end of these arcs is
            // a new cut point.
            add_piece(pieces, Arc{c->center, on_circle(c->center, c->radius, a0), on_circle(c->center, c->radius, a1)},
                      false, false, i == picked);
        }
        return pieces;
    }
    const Arc& a = std::get<Arc>(t);
    const auto [s, e] = arc_angle_range(a.center, a.start, a.end);
    const double sweep = e - s;
    const double r = norm(a.start - a.center);
    std::vector<double> raw = crossing_params;
    raw.push_back(0.0);
    raw.push_back(sweep);
    const std::vector<double> params = distinct_sorted_params(std::move(raw));
    if (params.size() < 2) return fail("trim: degenerate arc");
    const double at = std::clamp(unwrapped_angle(pick, a.center, s) - s, 0.0, sweep);
    const std::size_t picked = span_index(params, at);
    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
        const bool from_start = params[i] <= 1e-9;
        const bool to_end = std::abs(params[i + 1] - sweep) <= 1e-9;
        // Old ends are copied rather than recomputed from their angle, because rounding would
        // shift them off the points that relations hold. Cut points use the start radius.
        const Vec2 p0 = from_start ? a.start : on_circle(a.center, r, s + params[i]);
        const Vec2 p1 = to_end ? a.end : on_circle(a.center, r, s + params[i + 1]);
        add_piece(pieces, Arc{a.center, p0, p1}, from_start, to_end, i == picked);
    }
    return pieces;
}

std::optional<CadError> refusal_by_kind(const EntityGeo& geo) {
    // Written so that NaN and infinity count as degenerate along with zero and tiny radii.
    auto degenerate = [](double x) { return !std::isfinite(x) || x <= 1e-9; };
    return std::visit(
        [&]<class G>(const G& g) -> std::optional<CadError> {
            if constexpr (std::is_same_v<G, Text>) return CadError::other("trim: text is not supported");
            else if constexpr (std::is_same_v<G, Spline>)
                return CadError::other("trim: spline trimming is not supported; edit its through-points instead");
            else if constexpr (std::is_same_v<G, Point>) return CadError::other("trim: cannot trim a point");
            else if constexpr (std::is_same_v<G, Ellipse>)
                return CadError::other("trim: ellipse trimming is not supported");
            else if constexpr (std::is_same_v<G, Conic>)
                return CadError::other("trim: conic trimming is not supported");
            else if constexpr (std::is_same_v<G, Line>) {
                if (degenerate_segment(g)) return CadError::other("trim: degenerate line");
                return std::nullopt;
            } else if constexpr (std::is_same_v<G, Circle>) {
                if (!finite(g.center) || degenerate(g.radius)) return CadError::other("trim: degenerate circle");
                return std::nullopt;
            } else {
                // Fails the build when a new geometry kind has no branch, so none can slip through
                // as trimmable.
                static_assert(std::is_same_v<G, Arc>);
                if (degenerate_segment(g)) return CadError::other("trim: degenerate arc");
                return std::nullopt;
            }
        },
        geo);
}

// These are the kinds crossings_of and direction_at can read; any other would make their std::get
// throw.
bool is_curve(const EntityGeo& g) {
    return std::holds_alternative<Line>(g) || std::holds_alternative<Circle>(g) || std::holds_alternative<Arc>(g);
}

// The crossings of every cutter, in entity order, and their span parameters. Refuses a tangent
// contact where it would bound a span; a tangent touch at the entity's own ends bounds nothing.
std::expected<void, CadError> collect_crossings(const Sketch& sketch, const SketchEntityId& id, const EntityGeo& t,
                                                std::vector<IntersectionRecord>& records, std::vector<double>& params) {
    const bool t_is_line = std::holds_alternative<Line>(t);
    for (const auto& [other, entity] : sketch.entities) {
        // Construction geometry does not cut, though a construction entity can itself be the
        // target.
        if (other == id || entity.construction || !is_curve(entity.geo)) continue;
        // Overlapping lines are parallel by nature, so the tangent test would refuse the points
        // crossings_of gives for them.
        const bool line_pair = t_is_line && std::holds_alternative<Line>(entity.geo);
        for (const Vec2& p : crossings_of(t, entity.geo)) {
            const std::optional<double> param = span_parameter(t, p);
            if (!line_pair && param) {
                const Vec2 dt = direction_at(t, p);
                const Vec2 dc = direction_at(entity.geo, p);
                const double scale = norm(dt) * norm(dc);
                // Dividing out both lengths makes this a limit on the sine of the angle between
                // the curves. The check on `scale` skips the test where a direction has almost no
                // length and so tells nothing.
                if (scale > 1e-9 && std::abs(cross(dt, dc)) <= 1e-7 * scale)
                    return fail("trim: tangent intersections cannot define a trim span");
            }
            // Every crossing is recorded, even one at the target's own end that yields no
            // parameter; only those with a parameter cut the target.
            records.push_back({p, other});
            if (param) params.push_back(*param);
        }
    }
    return {};
}

// True only if both points belong to this entity. A horizontal relation from here to another
// entity's point is not a level relation and is moved by its point roles instead.
bool is_level_relation(const Constraint& c, const SketchEntityId& id) {
    if (const Horizontal* h = std::get_if<Horizontal>(&c)) return h->a.entity == id && h->b.entity == id;
    if (const Vertical* v = std::get_if<Vertical>(&c)) return v->a.entity == id && v->b.entity == id;
    return false;
}

// The same horizontal or vertical relation between the points of another line.
Constraint level_relation_on(const Constraint& c, const SketchEntityId& line) {
    Constraint out = c;
    std::visit(
        [&]<class C>(C& r) {
            // Only the ids change, so both points keep their roles and refer to the same ends of
            // the new line.
            if constexpr (std::is_same_v<C, Horizontal> || std::is_same_v<C, Vertical>) {
                r.a.entity = line;
                r.b.entity = line;
            }
        },
        out);
    return out;
}

// Says which piece inherits what. A line cut in the middle has a start piece and an end piece but
// no single piece; a line that lost its end has one piece serving as both start and single piece,
// and no end piece. An empty field means that nothing can take over those references.
struct PieceRoles {
    std::optional<SketchEntityId> start_piece;
    std::optional<SketchEntityId> end_piece;
    std::optional<SketchEntityId> single_piece;
};

// The relation with every reference to the trimmed entity moved onto the piece that carries it,
// or none when some reference has no piece to go to.
std::optional<Constraint> rewritten_onto_pieces(const Constraint& c, const SketchEntityId& id,
                                                const PieceRoles& roles) {
    std::vector<RelationSubject> subjects = constraint_point_refs(c);
    for (RelationSubject& s : subjects) {
        if (PointRef* p = std::get_if<PointRef>(&s)) {
            if (p->entity != id) continue;
            // Roles other than start and end belong to the entity as a whole, so they can move
            // only when one piece is left; with two it would be unclear which should carry them.
            const std::optional<SketchEntityId>& target = p->role.kind() == PointRoleKind::Start ? roles.start_piece
                                                          : p->role.kind() == PointRoleKind::End ? roles.end_piece
                                                                                                 : roles.single_piece;
            if (!target) return std::nullopt;
            p->entity = *target;
        } else if (std::get<SketchEntityId>(s) == id) {
            // A reference to the whole entity, not to one of its points, follows the same rule.
            // One reference without a home drops the entire relation.
            if (!roles.single_piece) return std::nullopt;
            s = *roles.single_piece;
        }
    }
    return constraint_with_refs(c, subjects);
}

bool names_entity(const Constraint& c, const SketchEntityId& id) {
    const std::vector<SketchEntityId> ids = constraint_entity_ids(c);
    return std::ranges::find(ids, id) != ids.end();
}

}  // namespace

bool degenerate_segment(const Line& l) {
    const double length = norm(l.end - l.start);
    // The separate test of the length catches finite coordinates so far apart that their distance
    // overflows.
    return !finite(l.start) || !finite(l.end) || !std::isfinite(length) || length <= 1e-9;
}

bool degenerate_segment(const Arc& a) {
    const double rs = norm(a.start - a.center);
    const double re = norm(a.end - a.center);
    // The start and end need no test of their own: with a finite centre, a coordinate that is not
    // finite shows up in the radius.
    return !finite(a.center) || !std::isfinite(rs) || !std::isfinite(re) || rs <= 1e-9 || re <= 1e-9;
}

std::vector<double> distinct_sorted_params(std::vector<double> values) {
    // NaN has to go before sorting, because it breaks the ordering the sort depends on.
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    std::ranges::sort(values);
    std::vector<double> out;
    // Each value is compared with the last one kept, not with its neighbour: of 0, 0.8e-9 and
    // 1.6e-9, the first and third remain.
    for (double v : values)
        if (out.empty() || std::abs(v - out.back()) > 1e-9) out.push_back(v);
    return out;
}

// Needs at least two parameters, since size() - 2 would wrap around with fewer. A value on a
// boundary belongs to the earlier span: for 0, 0.4, 1 the value 0.4 gives span 0. A value outside
// all spans gives the last one.
std::size_t span_index(const std::vector<double>& params, double t) {
    for (std::size_t i = 0; i + 1 < params.size(); ++i)
        if (params[i] - 1e-9 <= t && t <= params[i + 1] + 1e-9) return i;
    return params.size() - 2;
}

// Expects sorted angles within one turn. An angle below a span's start is lifted by a full turn
// before the test: with angles 1 and 4, 0.5 becomes about 6.78, misses 1 to 4 and falls in the
// span from 4 to about 7.28, index 1.
std::size_t angular_span_index(const std::vector<double>& angles, double a) {
    const std::size_t n = angles.size();
    for (std::size_t i = 1; i <= n; ++i) {
        const double lo = angles[i - 1] - 1e-9;
        const double hi = (i == n ? angles[0] + kTwoPi : angles[i]) + 1e-9;
        const double lifted = a < lo ? a + kTwoPi : a;
        if (lo <= lifted && lifted <= hi) return i - 1;
    }
    return n - 1;
}

std::expected<TrimResult, CadError> trim_entities(Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                  double pick_y) {
    const auto found = sketch.entities.find(id);
    if (found == sketch.entities.end()) return fail("trim: no such entity " + id.debug());
    // Taken by value, so that adding the pieces to the map cannot disturb what is read from it.
    const Entity target = found->second;
    if (auto refused = refusal_by_kind(target.geo)) return std::unexpected(*refused);

    std::vector<IntersectionRecord> records;
    std::vector<double> params;
    if (auto ok = collect_crossings(sketch, id, target.geo, records, params); !ok) return std::unexpected(ok.error());
    auto spans = pieces_of(target.geo, params, {pick_x, pick_y});
    if (!spans) return std::unexpected(spans.error());
    std::vector<Piece> kept;
    for (Piece& piece : *spans)
        if (!piece.picked) kept.push_back(std::move(piece));
    // Reached when nothing cut the target, since its only span is then the picked one.
    if (kept.empty()) return fail("trim: no distinct crossing leaves a surviving span");

    // Every check has passed: only now does the sketch change.
    TrimResult out;
    PieceRoles roles;
    std::vector<PointRef> free_ends;
    for (const Piece& piece : kept) {
        const SketchEntityId piece_id = add_entity(sketch, Entity{piece.geo, target.construction, target.fixed});
        out.new_entities.push_back(piece_id);
        // Old ends are noted for the relations that follow them. All other ends are new cut points
        // and are collected for attach_trimmed_endpoints at the end.
        if (piece.at_old_start) roles.start_piece = piece_id;
        else free_ends.push_back({piece_id, PointRoleKind::Start});
        if (piece.at_old_end) roles.end_piece = piece_id;
        else free_ends.push_back({piece_id, PointRoleKind::End});
    }
    if (out.new_entities.size() == 1) roles.single_piece = out.new_entities.front();

    std::vector<ConstraintId> removed;
    std::vector<std::pair<ConstraintId, Constraint>> rewritten;
    std::vector<Constraint> extra_copies;
    const bool line_target = std::holds_alternative<Line>(target.geo);
    // This walk only sorts the relations into lists; adding or removing here would change the map
    // under the loop.
    for (const auto& [cid, c] : sketch.constraints) {
        if (!names_entity(c, id)) continue;
        if (is_level_relation(c, id)) {
            // The pieces of an arc do not share the ends that the relation levelled, so it cannot
            // be passed on to them.
            if (!line_target) {
                removed.push_back(cid);
                continue;
            }
            // Each piece of a level line is level too. The first piece keeps the relation under
            // its old id, and any further piece gets a copy with a new id.
            rewritten.emplace_back(cid, level_relation_on(c, out.new_entities.front()));
            for (std::size_t i = 1; i < out.new_entities.size(); ++i)
                extra_copies.push_back(level_relation_on(c, out.new_entities[i]));
            continue;
        }
        if (auto moved = rewritten_onto_pieces(c, id, roles)) rewritten.emplace_back(cid, std::move(*moved));
        else removed.push_back(cid);
    }
    // The labels are read while the relations and the trimmed entity still exist; after the
    // removal there would be nothing left to look up.
    for (const ConstraintId& cid : removed) out.removed_relations.emplace_back(cid, constraint_label(sketch, cid));
    for (auto& [cid, c] : rewritten) {
        sketch.constraints[cid] = std::move(c);
        out.rewritten_relations.emplace_back(cid, constraint_label(sketch, cid));
    }
    for (const ConstraintId& cid : removed) remove_constraint(sketch, cid);
    for (Constraint& c : extra_copies) {
        const ConstraintId cid = add_constraint(sketch, std::move(c));
        out.rewritten_relations.emplace_back(cid, constraint_label(sketch, cid));
    }

    // A dimension recorded as sizing the trimmed entity now sizes its single piece, if any.
    if (const auto driver = sketch.dimension_drivers.find(id); driver != sketch.dimension_drivers.end()) {
        // Read before the erase, which invalidates the iterator. The dimension may itself have
        // been removed above, hence the contains() check before it is recorded again.
        const ConstraintId dim = driver->second;
        sketch.dimension_drivers.erase(driver);
        if (roles.single_piece && sketch.constraints.contains(dim)) sketch.dimension_drivers[*roles.single_piece] = dim;
    }
    sketch.projected_sources.erase(id);
    if (sketch.revolve_axis == id) sketch.revolve_axis.reset();
    // The original goes only after its relations have been moved or removed and the records keyed
    // by its id are cleared.
    sketch.entities.erase(id);
    clear_solve_state(sketch);

    std::vector<ConstraintId> dangling;
    // Runs after the erase so that it judges relations against the entities that remain. Ids are
    // gathered first, as removing them changes the map being walked.
    for (const auto& [cid, c] : sketch.constraints)
        if (dangling_constraint_id(sketch.entities, cid, c)) dangling.push_back(cid);
    for (const ConstraintId& cid : dangling) {
        out.removed_relations.emplace_back(cid, constraint_label(sketch, cid));
        remove_constraint(sketch, cid);
    }
    prune_vertex_links(sketch);
    // Comes last, when the relations are settled. It gets the new ends together with the crossing
    // points and the ids of the cutters that made them.
    attach_trimmed_endpoints(sketch, free_ends, records);
    return out;
}

// Makes the same checks in the same order as trim_entities, so both refuse with the same errors up
// to the choice of span. The crossing records are dropped, since only an actual trim attaches
// ends.
std::expected<TrimCuts, CadError> trim_cuts(const Sketch& sketch, const SketchEntityId& id) {
    const auto found = sketch.entities.find(id);
    if (found == sketch.entities.end()) return fail("trim: no such entity " + id.debug());
    if (auto refused = refusal_by_kind(found->second.geo)) return std::unexpected(*refused);
    // Holds its own copy of the geometry, so the cuts stay usable when the sketch changes, but
    // they do not follow that change.
    TrimCuts cuts{found->second.geo, {}};
    std::vector<IntersectionRecord> records;
    if (auto ok = collect_crossings(sketch, id, cuts.target, records, cuts.params); !ok)
        return std::unexpected(ok.error());
    return cuts;
}

// Uses the same pieces_of as the trim itself, so for the same geometry and pick the span given
// here is the one trim_entities would remove.
std::expected<EntityGeo, CadError> trim_removed_span(const TrimCuts& cuts, Vec2 pick) {
    auto spans = pieces_of(cuts.target, cuts.params, pick);
    if (!spans) return std::unexpected(spans.error());
    // A single span is the whole entity, which trim_entities refuses with this same message.
    if (spans->size() < 2) return fail("trim: no distinct crossing leaves a surviving span");
    for (Piece& piece : *spans)
        if (piece.picked) return std::move(piece.geo);
    return fail("trim: no distinct crossing leaves a surviving span");
}

}  // namespace cad::sketch
