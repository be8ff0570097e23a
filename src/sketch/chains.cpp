/*
 * Offsets a selection of sketch lines and arcs, or a single circle, into a copy tied to its source
 * by relations. order_chain finds the travel order from coinciding ends; offset_chain shifts each
 * item, joins neighbours at shared vertices, checks the copies and adds them; add_chain_entities
 * wraps that in trial solves and an optional dimension. A selection refused while ordering or
 * checking leaves the sketch as it was. Trial solves run on copies, so they do not move the
 * caller's geometry.
 */
#include "sketch/chains.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch/trim.h"

namespace cad::sketch {
namespace {

std::unexpected<CadError> fail(std::string text) { return std::unexpected(CadError::other(std::move(text))); }

// Room left to move still counts as solved; over-constrained and inconsistent states do not.
bool solved(const ConstraintState& s) {
    return std::holds_alternative<UnderConstrained>(s) || std::holds_alternative<FullyConstrained>(s);
}

// Solves a copy, so the verdict is read without moving anything.
SolveReport solve_copy(const Sketch& sketch) {
    Sketch copy = sketch;
    return solve_sketch_after_edit(copy);
}

// One end of a selected segment. order_chain stores segment i's start at index 2i and its end at
// 2i + 1, the layout end_index relies on.
struct SegmentEnd {
    std::size_t segment = 0;
    bool at_end = false;
};

// The selected lines and arcs ordered into one open or closed chain.
struct Chain {
    // In travel order; a reversed item is walked from its own end to its own start.
    std::vector<ChainItem> items;
    bool closed = false;
};

// Pairs up coinciding ends, picks a head segment, then walks from partner to partner until an end
// is free or the head comes round again. The list must be non-empty and free of duplicates, which
// both callers ensure; the sketch is only read.
std::expected<Chain, CadError> order_chain(const Sketch& sketch, const std::vector<SketchEntityId>& segments) {
    const std::size_t n = segments.size();
    std::vector<SegmentEnd> ends;
    std::vector<Vec2> points;
    for (std::size_t i = 0; i < n; ++i) {
        const ChainItem forward{segments[i], false};
        ends.push_back({i, false});
        points.push_back(chain_item_point(sketch, forward, ChainEnd::Entry));
        ends.push_back({i, true});
        points.push_back(chain_item_point(sketch, forward, ChainEnd::Exit));
    }
    // The close pairs of ends, found along x and then linked in (earlier, later) order as if every
    // pair had been tried.
    std::vector<std::size_t> by_x(ends.size());
    for (std::size_t i = 0; i < by_x.size(); ++i) by_x[i] = i;
    std::ranges::sort(by_x, [&](std::size_t l, std::size_t r) { return points[l][0] < points[r][0]; });
    std::vector<std::pair<std::size_t, std::size_t>> close;
    for (std::size_t k = 0; k < by_x.size(); ++k) {
        // Two points are at least as far apart as their x values, so the scan can stop at the
        // first x gap of 1e-7 or more.
        for (std::size_t m = k + 1; m < by_x.size() && points[by_x[m]][0] - points[by_x[k]][0] < 1e-7; ++m) {
            const std::size_t a = std::min(by_x[k], by_x[m]);
            const std::size_t b = std::max(by_x[k], by_x[m]);
            // The two ends of one segment are not paired with each other, so a segment cannot
            // close on itself.
            if (ends[a].segment != ends[b].segment && norm(points[a] - points[b]) < 1e-7) close.emplace_back(a, b);
        }
    }
    std::ranges::sort(close);
    std::vector<std::optional<std::size_t>> partner(ends.size());
    for (const auto& [a, b] : close) {
        // An end takes one partner. Where ends 1, 2 and 4 meet, the pair (1, 2) is linked first
        // and (1, 4) then finds 1 taken.
        if (partner[a] || partner[b]) return fail("offset: selection is not a simple chain (a vertex branches)");
        partner[a] = b;
        partner[b] = a;
    }
    auto end_index = [](std::size_t segment, bool at_end) { return segment * 2 + (at_end ? 1 : 0); };

    std::optional<std::size_t> first;
    // A segment with a free start is preferred as head, because it can be walked in its own
    // direction; failing that, one with a free end. If neither exists, each end has a partner and
    // the walk begins at segment 0.
    for (std::size_t i = 0; i < n && !first; ++i)
        if (!partner[end_index(i, false)]) first = i;
    for (std::size_t i = 0; i < n && !first; ++i)
        if (!partner[end_index(i, true)]) first = i;
    const std::size_t head = first.value_or(0);
    // Example: lines B to A and B to C meet at their starts, so neither start is free and the
    // first line becomes head through its free end A. It is reversed, walked A to B, and the
    // second follows forward, B to C.
    const bool start_linked = partner[end_index(head, false)].has_value();
    const bool end_linked = partner[end_index(head, true)].has_value();
    // With one end linked the chain leaves the first segment through that end.
    ChainItem item{segments[head], start_linked && !end_linked};

    Chain chain;
    std::vector<bool> used(n, false);
    std::size_t current = head;
    while (true) {
        chain.items.push_back(item);
        used[current] = true;
        const bool exit_at_end = !item.reversed;
        const std::optional<std::size_t> next = partner[end_index(current, exit_at_end)];
        const bool all_used = chain.items.size() == n;
        if (!next) {
            if (all_used) return chain;
            return fail("offset: selection is not one connected chain");
        }
        const SegmentEnd& p = ends[*next];
        // Coming back to a used segment is a closed chain only at the head with nothing left over;
        // two separate loops return to the head too early and are refused.
        if (used[p.segment]) {
            if (p.segment == head && all_used) {
                chain.closed = true;
                return chain;
            }
            return fail("offset: selection is not one simple chain");
        }
        current = p.segment;
        // Entering a segment at its end means walking it backwards.
        item = ChainItem{segments[current], p.at_end};
    }
}

// A copy keeps its source's own direction, so the travel direction has to be turned back into a
// Start or End role here and in exit_ref.
PointRef entry_ref(const SketchEntityId& copy, const ChainItem& item) {
    return {copy, item.reversed ? PointRoleKind::End : PointRoleKind::Start};
}
PointRef exit_ref(const SketchEntityId& copy, const ChainItem& item) {
    return {copy, item.reversed ? PointRoleKind::Start : PointRoleKind::End};
}

// Taken before the offset adds relations of its own, so that copy_relations_to_offset is handed
// only those that were there beforehand.
std::vector<Constraint> relation_snapshot(const Sketch& sketch) {
    std::vector<Constraint> out;
    out.reserve(sketch.constraints.size());
    for (const auto& [id, c] : sketch.constraints) out.push_back(c);
    return out;
}

std::expected<OffsetOutcome, CadError> offset_circle(Sketch& sketch, const SketchEntityId& id, double d) {
    const Entity& source = sketch.entities.at(id);
    const Circle circle = std::get<Circle>(source.geo);
    // The distance is signed: radius 5 with d = -2 gives 3, while d = -5 gives 0 and is refused.
    const double radius = circle.radius + d;
    if (!std::isfinite(radius) || radius <= 1e-9) return fail("offset: distance exceeds the circle radius");
    const std::vector<Constraint> snapshot = relation_snapshot(sketch);
    const SketchEntityId copy = add_entity(sketch, Entity{Circle{circle.center, radius}, source.construction, false});
    add_constraint(sketch, Concentric{id, copy});
    OffsetOutcome out;
    out.new_entities = {copy};
    out.pairs = {{id, copy}};
    out.carried_relations = copy_relations_to_offset(sketch, snapshot, out.pairs);
    return out;
}

}  // namespace

// Works in two phases: everything up to the self-intersection check computes into local lists and
// may fail, and what follows adds entities and relations. A new check belongs in the first phase,
// or a failure would leave a half-built offset behind.
std::expected<OffsetOutcome, CadError> offset_chain(Sketch& sketch, const std::vector<SketchEntityId>& ids, double d) {
    if (ids.empty()) return fail("offset: nothing selected");
    if (!std::isfinite(d) || std::abs(d) < 1e-9) return fail("offset: distance must be nonzero");
    // Duplicates must go: a line listed twice would meet its twin at both ends and pass for a
    // closed chain of two.
    std::vector<SketchEntityId> selection;
    for (const SketchEntityId& id : ids)
        if (std::ranges::find(selection, id) == selection.end()) selection.push_back(id);

    std::vector<SketchEntityId> segments;
    for (const SketchEntityId& id : selection) {
        const auto it = sketch.entities.find(id);
        if (it == sketch.entities.end()) return fail("offset: missing entity " + id.to_string());
        const EntityGeo& geo = it->second.geo;
        if (!std::holds_alternative<Line>(geo) && !std::holds_alternative<Arc>(geo) &&
            !std::holds_alternative<Circle>(geo))
            return fail("offset: only lines, arcs and circles can be offset");
        if (auto valid = validate_offset_geometry(geo); !valid) return std::unexpected(valid.error());
        // Circles stay out of this list, so comparing its size with the selection shows a mix: two
        // lines and a circle give 2 < 3.
        if (!std::holds_alternative<Circle>(geo)) segments.push_back(id);
    }
    if (selection.size() == 1 && segments.empty()) return offset_circle(sketch, selection.front(), d);
    if (segments.empty()) return fail("offset: nothing to offset");
    if (segments.size() < selection.size()) return fail("offset: a circle can only be offset on its own");

    const std::vector<Constraint> snapshot = relation_snapshot(sketch);
    auto chain = order_chain(sketch, segments);
    if (!chain) return std::unexpected(chain.error());
    const std::vector<ChainItem>& items = chain->items;
    const std::size_t n = items.size();

    std::vector<OffsetPrimitive> primitives;
    for (const ChainItem& item : items) {
        auto p = offset_chain_segment(sketch, item, d);
        if (!p) return std::unexpected(p.error());
        primitives.push_back(*p);
    }

    std::vector<Vec2> vertices;
    // Gives the vertex shared by two neighbours; the source point where the next item is entered
    // goes along as the original corner.
    auto join = [&](std::size_t prev, std::size_t next) {
        return offset_join_point(sketch, items[prev], primitives[prev], primitives[next],
                                 chain_item_point(sketch, items[next], ChainEnd::Entry), d);
    };
    if (chain->closed) {
        // Vertex i is where item i is entered, in both branches. A closed chain therefore has n
        // vertices, the first joining the last item to the first, and an open one n + 1 with its
        // free ends.
        for (std::size_t i = 0; i < n; ++i) {
            auto v = join(i == 0 ? n - 1 : i - 1, i);
            if (!v) return std::unexpected(v.error());
            vertices.push_back(*v);
        }
    } else {
        vertices.push_back(offset_free_end_point(sketch, items.front(), ChainEnd::Entry, d));
        for (std::size_t i = 1; i < n; ++i) {
            auto v = join(i - 1, i);
            if (!v) return std::unexpected(v.error());
            vertices.push_back(*v);
        }
        vertices.push_back(offset_free_end_point(sketch, items.back(), ChainEnd::Exit, d));
    }

    std::vector<EntityGeo> copies;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = vertices[i];
        // The modulo matters only for a closed chain: with four items, item 3 runs from vertex 3
        // to vertex 0, whereas an open chain of four has a vertex 4.
        Vec2 b = vertices[(i + 1) % vertices.size()];
        // Vertices follow the travel, so a reversed item gets its ends swapped back to the
        // source's own order. For an arc that order also decides which part of the circle it
        // covers.
        if (items[i].reversed) std::swap(a, b);
        EntityGeo geo;
        if (const OffsetArc* arc = std::get_if<OffsetArc>(&primitives[i])) geo = Arc{arc->center, a, b};
        else geo = Line{a, b};
        if (auto valid = validate_offset_geometry(geo); !valid) return std::unexpected(valid.error());
        copies.push_back(std::move(geo));
    }
    if (auto clear = check_offset_self_intersection(copies, vertices, chain->closed); !clear)
        return std::unexpected(clear.error());

    // Every check has passed: only now does the sketch change.
    OffsetOutcome out;
    for (std::size_t i = 0; i < n; ++i) {
        const SketchEntityId& source = items[i].segment;
        const SketchEntityId copy =
            add_entity(sketch, Entity{copies[i], sketch.entities.at(source).construction, false});
        if (std::holds_alternative<Line>(copies[i])) add_constraint(sketch, Parallel{source, copy});
        else add_constraint(sketch, Concentric{source, copy});
        // Joins this copy to the one before it; the first copy has no predecessor until the
        // closing join after the loop.
        if (i > 0)
            add_constraint(sketch,
                           Coincident{exit_ref(out.new_entities.back(), items[i - 1]), entry_ref(copy, items[i])});
        out.new_entities.push_back(copy);
        out.pairs.emplace_back(source, copy);
    }
    if (chain->closed)
        add_constraint(sketch, Coincident{exit_ref(out.new_entities.back(), items.back()),
                                          entry_ref(out.new_entities.front(), items.front())});
    out.carried_relations = copy_relations_to_offset(sketch, snapshot, out.pairs);
    return out;
}

std::expected<OffsetOutcome, CadError> offset_chain_checked(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                            double distance) {
    auto out = offset_chain(sketch, ids, distance);
    // The source-to-copy pairs are emptied, so callers needing them must use offset_chain.
    if (out) out->pairs.clear();
    return out;
}

std::expected<ChainOffsetResult, CadError> add_chain_entities(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                              double distance, bool add_dimension) {
    // Has to be read before the offset, since it decides whether later trouble can be put down to
    // the new relations.
    const ConstraintState before = solve_copy(sketch).state;
    auto offset = offset_chain(sketch, ids, distance);
    if (!offset) return std::unexpected(offset.error());

    ChainOffsetResult out;
    out.new_entities = std::move(offset->new_entities);
    out.carried_relations = std::move(offset->carried_relations);
    // The sketch solved before, or no repair runs: what the offset can upset lies in the part joined
    // to the chain.
    std::vector<SketchEntityId> touched;
    for (const auto& [source, copy] : offset->pairs) {
        touched.push_back(source);
        touched.push_back(copy);
    }
    if (solved(before)) {
        // Take back carried relations the solver names as redundant, one at a time, until the
        // sketch is no longer over-constrained.
        while (!out.carried_relations.empty()) {
            // Solved afresh in each round, because taking one relation away can change which
            // others are redundant.
            const SolveReport report = solve_copy(connected_part(sketch, touched));
            if (!std::holds_alternative<OverConstrained>(report.state)) break;
            const auto marked = std::ranges::find_if(out.carried_relations, [&](const auto& carried) {
                return std::ranges::find(report.marked_relations, carried.first) != report.marked_relations.end();
            });
            // Only relations carried over by this offset are removed. If the solver marks none of
            // them, the loop ends and the sketch stays over-constrained rather than losing a
            // relation it had before.
            if (marked == out.carried_relations.end()) break;
            remove_constraint(sketch, marked->first);
            out.carried_relations.erase(marked);
        }
    }
    if (add_dimension) {
        // The first pair of lines takes the dimension; a chain of arcs alone gets none, and the
        // offset still succeeds.
        const auto line_pair = std::ranges::find_if(offset->pairs, [&](const auto& pair) {
            return std::holds_alternative<Line>(sketch.entities.at(pair.first).geo) &&
                   std::holds_alternative<Line>(sketch.entities.at(pair.second).geo);
        });
        if (line_pair != offset->pairs.end()) {
            // The dimension holds a size without a side: an offset of -3 is dimensioned as 3.
            const ConstraintId dim =
                add_constraint(sketch, LineDistance{line_pair->first, line_pair->second, std::abs(distance)});
            // If the sketch was not solved beforehand, the whole of it is tried, not just the
            // joined part. A dimension that over-constrains or contradicts is taken back while the
            // offset itself stays.
            const ConstraintState after = solve_copy(solved(before) ? connected_part(sketch, touched) : sketch).state;
            if (std::holds_alternative<OverConstrained>(after) || std::holds_alternative<Inconsistent>(after)) {
                remove_constraint(sketch, dim);
            } else {
                out.dimension_added = true;
                out.dimension = dim;
            }
        }
    }
    return out;
}

// Tries all four pairings of ends, so the direction of either line is irrelevant. Missing ids and
// entities other than lines give false.
bool lines_share_endpoint(const Sketch& sketch, const SketchEntityId& a, const SketchEntityId& b) {
    const auto ia = sketch.entities.find(a);
    const auto ib = sketch.entities.find(b);
    if (ia == sketch.entities.end() || ib == sketch.entities.end()) return false;
    const Line* la = std::get_if<Line>(&ia->second.geo);
    const Line* lb = std::get_if<Line>(&ib->second.geo);
    if (!la || !lb) return false;
    for (const Vec2& p : {la->start, la->end})
        for (const Vec2& q : {lb->start, lb->end})
            if (norm(p - q) < 1e-7) return true;
    return false;
}

// Gives the travel order alone and leaves the sketch unchanged. Unlike offset_chain it passes over
// missing ids and entities other than lines and arcs instead of failing, so a circle in the
// selection does not stop it.
std::expected<std::vector<ChainItem>, CadError> offset_chain_travel(const Sketch& sketch,
                                                                    const std::vector<SketchEntityId>& ids) {
    std::vector<SketchEntityId> segments;
    for (const SketchEntityId& id : ids) {
        const auto it = sketch.entities.find(id);
        if (it == sketch.entities.end() || std::ranges::find(segments, id) != segments.end()) continue;
        if (std::holds_alternative<Line>(it->second.geo) || std::holds_alternative<Arc>(it->second.geo))
            segments.push_back(id);
    }
    if (segments.empty()) return fail("offset: nothing to offset");
    auto chain = order_chain(sketch, segments);
    if (!chain) return std::unexpected(chain.error());
    return std::move(chain->items);
}

}  // namespace cad::sketch
