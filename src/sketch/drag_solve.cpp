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

// The entities of the sketch by their place in its map, and each driving relation's entities
// by place (-1 for one the sketch does not hold), with the relations on each entity: what the
// walk of the coupled entities reads, without a search for every step of it.
struct RelationIndex {
    std::vector<const SketchEntityId*> ids;                                    // in the map's order
    std::vector<const Entity*> entities;                                       // same order
    std::vector<std::pair<const ConstraintId*, const Constraint*>> relations;  // driving, in map order
    std::vector<int> relation_start{0}, relation_entities;                     // per relation
    std::vector<int> entity_start, entity_relations;                           // per entity

    explicit RelationIndex(const Sketch& sketch) {
        ids.reserve(sketch.entities.size());
        for (const auto& [id, e] : sketch.entities) {
            ids.push_back(&id);
            entities.push_back(&e);
        }
        std::vector<int> count(ids.size() + 1, 0);
        for (const auto& [cid, c] : sketch.constraints) {
            if (sketch.driven.contains(cid)) continue;
            relations.emplace_back(&cid, &c);
            for (const SketchEntityId& e : constraint_entity_ids(c)) {
                const int at = place_of(e);
                relation_entities.push_back(at);
                if (at >= 0) ++count[static_cast<std::size_t>(at) + 1];
            }
            relation_start.push_back(static_cast<int>(relation_entities.size()));
        }
        for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
        entity_start = count;
        entity_relations.resize(static_cast<std::size_t>(count.back()));
        for (std::size_t r = 0; r < relations.size(); ++r)
            for (int k = relation_start[r]; k < relation_start[r + 1]; ++k)
                if (const int e = relation_entities[static_cast<std::size_t>(k)]; e >= 0)
                    entity_relations[static_cast<std::size_t>(count[static_cast<std::size_t>(e)]++)] =
                        static_cast<int>(r);
    }

    int place_of(const SketchEntityId& id) const {
        const auto it = std::lower_bound(ids.begin(), ids.end(), id,
                                         [](const SketchEntityId* a, const SketchEntityId& b) { return *a < b; });
        return it != ids.end() && **it == id ? static_cast<int>(it - ids.begin()) : -1;
    }

    // Whether each entity, by place, is coupled to `moving`: reached through driving relations. Fixed
    // entities are reached when a relation names them, but the walk does not pass through them:
    // they never move, so what hangs on their other side cannot be disturbed.
    std::vector<char> coupled(const std::vector<SketchEntityId>& moving) const {
        std::vector<char> seen(ids.size(), 0);
        std::vector<int> todo;
        for (const SketchEntityId& id : moving)
            if (const int at = place_of(id); at >= 0 && !seen[static_cast<std::size_t>(at)]) {
                seen[static_cast<std::size_t>(at)] = 1;
                todo.push_back(at);
            }
        while (!todo.empty()) {
            const auto at = static_cast<std::size_t>(todo.back());
            todo.pop_back();
            if (entities[at]->fixed) continue;
            for (int k = entity_start[at]; k < entity_start[at + 1]; ++k) {
                const auto r = static_cast<std::size_t>(entity_relations[static_cast<std::size_t>(k)]);
                for (int q = relation_start[r]; q < relation_start[r + 1]; ++q)
                    if (const int e = relation_entities[static_cast<std::size_t>(q)];
                        e >= 0 && !seen[static_cast<std::size_t>(e)]) {
                        seen[static_cast<std::size_t>(e)] = 1;
                        todo.push_back(e);
                    }
            }
        }
        return seen;
    }
};

CoupledPart coupled_part(const Sketch& sketch, const std::vector<SketchEntityId>& moving) {
    CoupledPart part;
    const RelationIndex index(sketch);
    const std::vector<char> seen = index.coupled(moving);
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i]) part.entities.emplace_hint(part.entities.end(), *index.ids[i], *index.entities[i]);
    // A relation belongs to the part when the part holds every entity it names.
    for (std::size_t r = 0; r < index.relations.size(); ++r) {
        bool within = true;
        for (int q = index.relation_start[r]; q < index.relation_start[r + 1] && within; ++q) {
            const int e = index.relation_entities[static_cast<std::size_t>(q)];
            within = e >= 0 && seen[static_cast<std::size_t>(e)];
        }
        if (within)
            part.constraints.emplace_hint(part.constraints.end(), *index.relations[r].first,
                                          *index.relations[r].second);
    }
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
