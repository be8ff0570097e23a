#include "sketch/drag_solve.h"

#include <algorithm>
#include <map>

#include "sketch/constraint_refs.h"
#include "sketch/measure.h"

namespace cad::sketch {

namespace {

// A pull that cannot be met only wastes passes once it has settled: a frame gives it this many
// before the relations take over.
constexpr std::size_t kPullPasses = 16;

bool is_fixed(const Sketch& sketch, const SketchEntityId& id) {
    auto it = sketch.entities.find(id);
    return it == sketch.entities.end() || it->second.fixed;
}

// The part of the sketch a drag frame solves: the coupled entities and the driving relations
// among them.
struct CoupledPart {
    EntityMap entities;
    ConstraintMap constraints;
};

CoupledPart coupled_part(const Sketch& sketch, const std::vector<SketchEntityId>& moving) {
    CoupledPart part;
    const std::set<SketchEntityId> ids = coupled_entities(sketch, moving);
    for (const SketchEntityId& id : ids)
        if (auto it = sketch.entities.find(id); it != sketch.entities.end()) part.entities.emplace(id, it->second);
    for (const auto& [cid, c] : sketch.constraints)
        if (!sketch.driven.contains(cid) && constraint_within_set(ids, c)) part.constraints.emplace(cid, c);
    return part;
}

double relation_norm(const IterationResult& run, std::size_t trailing_rows) {
    const Eigen::Index n = std::max<Eigen::Index>(run.residual.size() - static_cast<Eigen::Index>(trailing_rows), 0);
    return run.residual.head(n).norm();
}

bool holds(double norm) { return std::isfinite(norm) && norm <= kSolveTolerance; }

// Where the geometry stores the point a role names; null for a point derived from other values
// (an ellipse's axis ends, a text's top).
Vec2* stored_point(EntityGeo& geo, const PointRole& role) {
    using K = PointRoleKind;
    const K k = role.kind();
    return std::visit(
        [&](auto& g) -> Vec2* {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, Point>) {
                return k == K::Position ? &g.pos : nullptr;
            } else if constexpr (std::is_same_v<T, Text>) {
                return k == K::Position ? &g.position : nullptr;
            } else if constexpr (std::is_same_v<T, Line>) {
                return k == K::Start ? &g.start : k == K::End ? &g.end : nullptr;
            } else if constexpr (std::is_same_v<T, Circle> || std::is_same_v<T, Ellipse>) {
                return k == K::Center ? &g.center : nullptr;
            } else if constexpr (std::is_same_v<T, Arc>) {
                return k == K::Center ? &g.center : k == K::Start ? &g.start : k == K::End ? &g.end : nullptr;
            } else if constexpr (std::is_same_v<T, Conic>) {
                return k == K::Start ? &g.start : k == K::End ? &g.end : k == K::Control ? &g.control : nullptr;
            } else {
                static_assert(std::is_same_v<T, Spline>);
                if (g.control.empty()) return nullptr;
                if (k == K::Start) return &g.control.front();
                if (k == K::End) return &g.control.back();
                return k == K::Control && role.control_index() < g.control.size() ? &g.control[role.control_index()]
                                                                                  : nullptr;
            }
        },
        geo);
}

}  // namespace

std::set<SketchEntityId> coupled_entities(const Sketch& sketch, const std::vector<SketchEntityId>& moving) {
    std::multimap<SketchEntityId, const Constraint*> by_entity;
    for (const auto& [cid, c] : sketch.constraints) {
        if (sketch.driven.contains(cid)) continue;
        for (const SketchEntityId& e : constraint_entity_ids(c)) by_entity.emplace(e, &c);
    }
    std::set<SketchEntityId> seen;
    std::vector<SketchEntityId> todo;
    for (const SketchEntityId& id : moving)
        if (sketch.entities.contains(id) && seen.insert(id).second) todo.push_back(id);
    while (!todo.empty()) {
        const SketchEntityId id = todo.back();
        todo.pop_back();
        if (is_fixed(sketch, id)) continue;
        auto [first, last] = by_entity.equal_range(id);
        for (auto it = first; it != last; ++it)
            for (const SketchEntityId& e : constraint_entity_ids(*it->second))
                if (sketch.entities.contains(e) && seen.insert(e).second) todo.push_back(e);
    }
    return seen;
}

DragSolveOutcome solve_sketch_drag(Sketch& sketch, const std::optional<DragTarget>& drag,
                                   const std::vector<SketchEntityId>& moving) {
    std::vector<SketchEntityId> seeds = moving;
    if (drag) seeds.push_back(drag->point.entity);
    CoupledPart part = coupled_part(sketch, seeds);
    DragSolveOutcome out;

    // The pull: the dragged point held on its target like any other equation.
    std::optional<Eigen::VectorXd> pulled;
    SolverSystem system = build_solver_system(part.entities, part.constraints);
    if (drag && !is_fixed(sketch, drag->point.entity)) {
        system.hold_rows.push_back(HoldPoint{drag->point, drag->target});
        system.max_passes = kPullPasses;
        const IterationResult run = levenberg_marquardt_solve(system, std::nullopt);
        out.passes += run.iterations;
        if (holds(relation_norm(run, 2))) {
            out.solved = true;
            out.reached = holds(run.residual.tail(2).norm());
            pulled = run.solution;
        } else {
            part.entities = variable_layout(system, run.solution);
        }
    }

    // The relations alone, from where the pull left the geometry (or from the moved geometry).
    EntityMap solved;
    if (pulled) {
        solved = variable_layout(system, *pulled);
    } else {
        const SolverSystem plain = build_solver_system(part.entities, part.constraints);
        const IterationResult run = levenberg_marquardt_solve(plain, std::nullopt);
        out.passes += run.iterations;
        if (!holds(relation_norm(run, 0))) return out;
        out.solved = true;
        solved = variable_layout(plain, run.solution);
    }
    // A point on its target sits there exactly, so that a drag back to where it began leaves
    // the sketch as it was.
    if (out.reached) {
        if (auto it = solved.find(drag->point.entity); it != solved.end())
            if (Vec2* p = stored_point(it->second.geo, drag->point.role)) *p = drag->target;
    }
    for (auto& [id, entity] : solved) sketch.entities[id] = std::move(entity);

    // Driven dimensions report what the geometry now measures.
    for (const ConstraintId& id : sketch.driven) {
        auto it = sketch.constraints.find(id);
        if (it == sketch.constraints.end()) continue;
        if (auto v = measured_dimension_value(sketch, id)) set_dimension_value_of(it->second, *v);
    }
    return out;
}

Sketch coupled_sketch(const Sketch& sketch, const std::vector<SketchEntityId>& seeds) {
    CoupledPart part = coupled_part(sketch, seeds);
    Sketch out;
    out.entities = std::move(part.entities);
    out.constraints = std::move(part.constraints);
    out.origin = sketch.origin;
    return out;
}

}  // namespace cad::sketch
