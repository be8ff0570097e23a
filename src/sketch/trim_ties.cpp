// The tying of the free ends that trim and extend create, and the solves that judge each tie.

#include "sketch/trim.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"

namespace cad::sketch {

Sketch connected_part(const Sketch& sketch, const std::vector<SketchEntityId>& seeds) {
    std::map<SketchEntityId, SketchEntityId> parent;
    auto root = [&](const SketchEntityId& start) {
        SketchEntityId id = start;
        for (auto it = parent.find(id); it != parent.end() && it->second != id; it = parent.find(id)) id = it->second;
        // Point the walked path straight at its root, so that long chains stay shallow.
        for (SketchEntityId at = start; at != id;) {
            SketchEntityId& up = parent[at];
            at = std::exchange(up, id);
        }
        return id;
    };
    for (const auto& [cid, c] : sketch.constraints) {
        const std::vector<SketchEntityId> ids = constraint_entity_ids(c);
        for (std::size_t i = 1; i < ids.size(); ++i) {
            const SketchEntityId a = root(ids[0]);
            const SketchEntityId b = root(ids[i]);
            if (a != b) parent[b] = a;
        }
    }
    std::set<SketchEntityId> roots;
    for (const SketchEntityId& id : seeds) roots.insert(root(id));
    Sketch part;
    part.origin = sketch.origin;
    for (const auto& [id, e] : sketch.entities)
        if (roots.contains(root(id))) part.entities.emplace(id, e);
    for (const auto& [cid, c] : sketch.constraints) {
        const std::vector<SketchEntityId> ids = constraint_entity_ids(c);
        if (!ids.empty() && part.entities.contains(ids.front())) part.constraints.emplace(cid, c);
    }
    for (const ConstraintId& cid : sketch.driven)
        if (part.constraints.contains(cid)) part.driven.insert(cid);
    for (const auto& [id, cid] : sketch.dimension_drivers)
        if (part.constraints.contains(cid)) part.dimension_drivers.emplace(id, cid);
    return part;
}

bool sketch_solve_fails(const Sketch& sketch) {
    Sketch copy = sketch;
    const ConstraintState state = solve_sketch_after_edit(copy).state;
    return std::holds_alternative<OverConstrained>(state) || std::holds_alternative<Inconsistent>(state);
}

namespace {

// The relation that ties a free end to a cutter crossing there: Coincident with the first
// cutter end point on it (cutters in id order), else on the first line or circle.
struct PlannedTie {
    Constraint relation;
    std::optional<SketchEntityId> coincident_with;
};

std::optional<PlannedTie> plan_tie(const Sketch& sketch, const PointRef& end,
                                   const std::vector<IntersectionRecord>& crossings) {
    const auto owner = sketch.entities.find(end.entity);
    if (owner == sketch.entities.end()) return std::nullopt;
    const std::optional<Vec2> at = entity_point_by_role(owner->second.geo, end.role);
    if (!at) return std::nullopt;
    std::vector<SketchEntityId> candidates;
    for (const IntersectionRecord& r : crossings)
        if (norm(r.point - *at) <= 1e-6) candidates.push_back(r.cutter);
    std::ranges::sort(candidates);
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    for (const SketchEntityId& cand : candidates) {
        const auto it = sketch.entities.find(cand);
        if (it == sketch.entities.end()) continue;
        for (const PointRoleKind role : {PointRoleKind::Start, PointRoleKind::End}) {
            const std::optional<Vec2> p = entity_point_by_role(it->second.geo, role);
            if (p && norm(*p - *at) <= 1e-6) return PlannedTie{Coincident{end, {cand, role}}, cand};
        }
    }
    for (const SketchEntityId& cand : candidates) {
        const auto it = sketch.entities.find(cand);
        if (it == sketch.entities.end()) continue;
        if (std::holds_alternative<Line>(it->second.geo)) return PlannedTie{PointOnLine{end, cand}, std::nullopt};
        if (std::holds_alternative<Circle>(it->second.geo) || std::holds_alternative<Arc>(it->second.geo))
            return PlannedTie{PointOnCircle{end, cand}, std::nullopt};
    }
    return std::nullopt;
}

// A coincidence makes an on-curve relation between the same end and cutter redundant: takes those
// out and returns them.
std::vector<std::pair<ConstraintId, Constraint>> take_out_on_curve(Sketch& sketch, const PlannedTie& tie) {
    std::vector<std::pair<ConstraintId, Constraint>> out;
    if (!tie.coincident_with) return out;
    const PointRef& end = std::get<Coincident>(tie.relation).a;
    for (const auto& [cid, c] : sketch.constraints) {
        const PointOnLine* on_line = std::get_if<PointOnLine>(&c);
        const PointOnCircle* on_circle = std::get_if<PointOnCircle>(&c);
        if ((on_line && on_line->point == end && on_line->line == *tie.coincident_with) ||
            (on_circle && on_circle->point == end && on_circle->circle == *tie.coincident_with))
            out.emplace_back(cid, c);
    }
    for (const auto& [cid, c] : out) sketch.constraints.erase(cid);
    return out;
}

}  // namespace

void attach_trimmed_endpoints(Sketch& sketch, const std::vector<PointRef>& free_ends,
                              const std::vector<IntersectionRecord>& crossings) {
    if (free_ends.empty() || sketch_solve_fails(sketch)) return;
    std::vector<PlannedTie> ties;
    for (const PointRef& end : free_ends)
        if (auto tie = plan_tie(sketch, end, crossings)) ties.push_back(std::move(*tie));

    // A relation only ever adds restrictions: when all the ties together leave the sketch solving,
    // each would have been kept on its own turn, so one solve decides them all.
    if (ties.size() > 1) {
        Sketch trial = sketch;
        std::vector<SketchEntityId> seeds;
        for (const PlannedTie& tie : ties) {
            take_out_on_curve(trial, tie);
            for (const SketchEntityId& id : constraint_entity_ids(tie.relation)) seeds.push_back(id);
            add_constraint(trial, tie.relation);
        }
        if (!sketch_solve_fails(connected_part(trial, seeds))) {
            sketch = std::move(trial);
            return;
        }
    }
    for (const PlannedTie& tie : ties) {
        std::vector<std::pair<ConstraintId, Constraint>> set_aside = take_out_on_curve(sketch, tie);
        const ConstraintId added = add_constraint(sketch, tie.relation);
        // The sketch solved before this tie, so only the part the tie joins can stop solving.
        if (sketch_solve_fails(connected_part(sketch, constraint_entity_ids(tie.relation)))) {
            remove_constraint(sketch, added);
            for (auto& [cid, c] : set_aside) sketch.constraints.emplace(cid, std::move(c));
        }
    }
}

}  // namespace cad::sketch
