/*
 * Solves a sketch by trying up to five plans for which entities may move, from the primary ones
 * alone to the whole layout. For each plan solve_sketch takes one linear step, reads from it which
 * entities, points and sizes stay still, and turns those into a stricter and a looser
 * HoldCandidate. The stricter one goes on to solve_sketch_second_pass at once; the looser ones
 * wait until the plans are used up. The first second pass that also meets the given system ends
 * the search, and solve_system supplies the result when none does.
 */
#include "sketch/full_solve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/fatal.h"
#include "sketch/constraint_refs.h"
#include "sketch/entities.h"

namespace cad::sketch {

namespace {

bool role_equal(const PointRef& a, const PointRef& b) { return a == b; }

// The index check comes first so that std::get on b cannot throw. Values are compared exactly,
// because equal holds are built from the same stored geometry by the same arithmetic.
bool hold_equal(const HoldRow& a, const HoldRow& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, HoldPoint>)
                return role_equal(x.point, y.point) && x.target[0] == y.target[0] && x.target[1] == y.target[1];
            else if constexpr (std::is_same_v<T, HoldDistance>)
                return role_equal(x.a, y.a) && role_equal(x.b, y.b) && x.value == y.value;
            else if constexpr (std::is_same_v<T, HoldParam>)
                return x.entity == y.entity && x.index == y.index && x.value == y.value;
            else
                return role_equal(x.point, y.point) && x.anchor[0] == y.anchor[0] && x.anchor[1] == y.anchor[1] &&
                       x.normal[0] == y.normal[0] && x.normal[1] == y.normal[1];
        },
        a);
}

}  // namespace

const Entity& layout_entity(const EntityMap& map, const SketchEntityId& id) {
    auto it = map.find(id);
    if (it == map.end()) fatal("no entry found for key");
    return it->second;
}

// ---- second pass -------------------------------------------------------------------------

SecondPassResult solve_sketch_second_pass(const SolverSystem& system, const HoldCandidate& candidate) {
    // The freeze is done on a copy, so the given system's entities keep their flags. The system is
    // rebuilt from that copy for the new flags to take effect.
    EntityMap frozen = *system.entities;
    for (const SketchEntityId& id : candidate.fixed) {
        auto it = frozen.find(id);
        if (it != frozen.end()) it->second.fixed = true;
    }
    SolverSystem held = build_solver_system(frozen, *system.constraints);
    if (held.variable_count == 0) return {std::nullopt, 0};
    held.hold_rows = candidate.holds;
    held.uniform_damping = true;
    held.drag.reset();
    const IterationResult it = levenberg_marquardt_solve(held, std::nullopt);
    const double held_norm = it.residual.norm();
    // A NaN compares false with >, so without its own test it would pass as converged. Failed
    // tries still return their iterations, which solve_sketch adds up.
    if (std::isnan(held_norm) || held_norm > 1e-7) return {std::nullopt, it.iterations};

    // The held system can have fewer variables than the given one, so its solution can't be
    // returned as it is. Reading the values back entity by entity in the given system's layout
    // order, frozen entities included, makes x line up with that system's columns.
    const EntityMap solved = variable_layout(held, it.solution);
    std::vector<double> values;
    values.reserve(system.variable_count);
    for (const LayoutEntry& le : system.layout) entity_parameters(layout_entity(solved, le.entity).geo, values);
    Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
    // The held solve answered for its own copy. The same values must also bring the given system's
    // residual norm to 1e-7 or less.
    const double given_norm = constraint_equations(system, x, std::nullopt, false).norm();
    if (std::isnan(given_norm) || given_norm > 1e-7) return {std::nullopt, it.iterations};
    return {std::move(x), it.iterations};
}

// ---- full solve --------------------------------------------------------------------------

Eigen::VectorXd unit_vector(std::size_t length, std::size_t index) {
    if (index >= length) fatal("unit vector index outside its length");
    Eigen::VectorXd v = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(length));
    v[static_cast<Eigen::Index>(index)] = 1.0;
    return v;
}

bool hold_rows_equal(const std::vector<HoldRow>& a, const std::vector<HoldRow>& b, std::size_t count) {
    // A list shorter than `count` is unequal rather than read past its end. Order matters: the
    // same holds in another order count as different.
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!hold_equal(a[i], b[i])) return false;
    return true;
}

std::set<SketchEntityId> collect_companion_set(const std::vector<SketchEntityId>& companions,
                                               const std::set<SketchEntityId>& primary) {
    std::set<SketchEntityId> out;
    for (const SketchEntityId& id : companions)
        if (!primary.contains(id)) out.insert(id);
    return out;
}

std::set<SketchEntityId> collect_neighbour_set(const ConstraintMap& constraints,
                                               const std::set<SketchEntityId>& primary,
                                               const std::set<SketchEntityId>& companions) {
    // Reaches one relation away and no further: with A primary, a relation naming A, B and C
    // yields B and C, while one between B and D adds nothing.
    std::set<SketchEntityId> out;
    for (const auto& [cid, c] : constraints) {
        const std::vector<SketchEntityId> ids = constraint_entity_ids(c);
        if (std::none_of(ids.begin(), ids.end(), [&](const SketchEntityId& e) { return primary.contains(e); }))
            continue;
        for (const SketchEntityId& e : ids)
            if (!primary.contains(e) && !companions.contains(e)) out.insert(e);
    }
    return out;
}

namespace {

// One choice of which entities may move and at what cost. Holds and gradients describe the same
// restrictions but do not match index by index: a HoldPoint is one row with two gradients, for x
// and y.
struct WeightingPlan {
    EntityWeights weights;
    std::vector<HoldRow> holds;
    std::vector<Eigen::VectorXd> hold_gradients;
};

bool gradients_equal(const std::vector<Eigen::VectorXd>& a, const std::vector<Eigen::VectorXd>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() || !(a[i].array() == b[i].array()).all()) return false;
    return true;
}

bool plans_equal(const WeightingPlan& a, const WeightingPlan& b) {
    return a.weights == b.weights && a.holds.size() == b.holds.size() &&
           hold_rows_equal(a.holds, b.holds, a.holds.size()) && gradients_equal(a.hold_gradients, b.hold_gradients);
}

// A shape-hold gradient of one entity spread over all n variables.
Eigen::VectorXd placed(const Eigen::VectorXd& g, std::size_t first_column, std::size_t n) {
    Eigen::VectorXd out = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
    out.segment(static_cast<Eigen::Index>(first_column), g.size()) = g;
    return out;
}

// The points whose staying put becomes a hold when their entity moves: (role, first parameter).
std::vector<std::pair<PointRoleKind, std::size_t>> tested_points(const EntityGeo& geo) {
    using K = PointRoleKind;
    // Each index counts from the entity's first column and names x, with y right after it. A Point
    // needs no entry: if it hardly moves, the caller freezes it whole.
    return std::visit(
        [](const auto& g) -> std::vector<std::pair<K, std::size_t>> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, Text>) return {{K::Position, 0}};
            else if constexpr (std::is_same_v<T, Spline>) {
                // Four control points give 8 parameters, and the last point starts at 2 * 4 - 2 =
                // 6.
                if (g.control.size() > 1) return {{K::Start, 0}, {K::End, 2 * g.control.size() - 2}};
                return {};
            } else if constexpr (std::is_same_v<T, Point>) return {};
            else if constexpr (std::is_same_v<T, Line>) return {{K::Start, 0}, {K::End, 2}};
            else if constexpr (std::is_same_v<T, Circle> || std::is_same_v<T, Ellipse>) return {{K::Center, 0}};
            else if constexpr (std::is_same_v<T, Arc>) return {{K::Center, 0}, {K::Start, 2}, {K::End, 4}};
            else return {{K::Start, 0}, {K::End, 4}};
        },
        geo);
}

}  // namespace

SolveOutcome solve_sketch(const SolverSystem& system, const SolveScope& scope) {
    const std::size_t n = system.variable_count;
    // The second pass drops any drag and overwrites the hold rows, so a system that already has
    // either goes to the plain solve.
    if (system.drag || !system.hold_rows.empty() || n == 0) return solve_system(system);
    const Eigen::VectorXd x0 = initial_variables(system);
    const SolveLinearisation lin = linearise_for_full_solve(system, x0);
    const double s = lin.residual.squaredNorm();
    // The limit is on the squared norm, so it means a residual norm below 1e-10: the relations are
    // met and there is no change to localise.
    if (lin.residual.size() == 0 || !std::isfinite(s) || s < 1e-20) return solve_system(system);

    const std::set<SketchEntityId> primary(scope.primary.begin(), scope.primary.end());
    const std::set<SketchEntityId> companions = collect_companion_set(scope.companions, primary);
    const std::set<SketchEntityId> reshapable(scope.reshapable.begin(), scope.reshapable.end());
    const std::set<SketchEntityId> reorientable(scope.reorientable.begin(), scope.reorientable.end());
    const EntityMap& entities = *system.entities;

    // These entities may move and turn but not change size, so their shape holds are added to each
    // plan as rows to be met. Being reshapable as well lifts that restriction.
    WeightingPlan reorientation;
    for (const LayoutEntry& le : system.layout) {
        if (!reorientable.contains(le.entity) || reshapable.contains(le.entity)) continue;
        for (ShapeHold& sh : entity_shape_holds(le.entity, layout_entity(entities, le.entity).geo)) {
            reorientation.holds.push_back(sh.row);
            reorientation.hold_gradients.push_back(placed(sh.gradient, le.first_column, n));
        }
    }

    // The step squares these weights, so moving a non-primary entity by 1 costs as much as moving
    // a primary one by 100.
    auto by_primary = [&](const SketchEntityId& id) { return primary.contains(id) ? 1.0 : 100.0; };
    std::vector<WeightingPlan> plans(5);
    const std::set<SketchEntityId> neighbours = collect_neighbour_set(*system.constraints, primary, companions);
    // plans[0] moves the primary entities alone, plans[1] adds the companions, plans[3] takes all
    // but the companions and plans[4] the whole layout. Filling them in layout order lets
    // plans_equal compare them as plain lists.
    for (std::size_t i = 0; i < system.layout.size(); ++i) {
        const SketchEntityId& id = system.layout[i].entity;
        if (primary.contains(id)) plans[0].weights.emplace_back(i, 1.0);
        if (primary.contains(id) || companions.contains(id)) plans[1].weights.emplace_back(i, by_primary(id));
        if (!companions.contains(id)) plans[3].weights.emplace_back(i, by_primary(id));
        plans[4].weights.emplace_back(i, by_primary(id));
    }
    // Plan 3: the primary entities move while neighbouring lines slide along their own carriers
    // and neighbouring arcs keep centre and radius.
    {
        // The comment above counts from one, hence index 2. Neighbours that are neither line nor
        // arc get no weight, so they stay put in this plan.
        WeightingPlan& p3 = plans[2];
        for (std::size_t i = 0; i < system.layout.size(); ++i) {
            const LayoutEntry& le = system.layout[i];
            if (primary.contains(le.entity)) {
                p3.weights.emplace_back(i, 1.0);
                continue;
            }
            if (!neighbours.contains(le.entity)) continue;
            const EntityGeo& geo = layout_entity(entities, le.entity).geo;
            if (const Line* l = std::get_if<Line>(&geo)) {
                const Vec2 d = l->end - l->start;
                const double len = norm(d);
                if (!(len > 1e-12)) continue;
                // For a line from (0,0) to (3,4) the length is 5 and the normal (-0.8, 0.6). Both
                // ends are held along it against the start point, so the line can slide and change
                // length but not turn or shift sideways.
                const Vec2 normal{-d[1] / len, d[0] / len};
                p3.weights.emplace_back(i, 100.0);
                p3.holds.push_back(HoldOnLine{{le.entity, PointRoleKind::Start}, l->start, normal});
                p3.holds.push_back(HoldOnLine{{le.entity, PointRoleKind::End}, l->start, normal});
                Eigen::VectorXd g1 = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
                Eigen::VectorXd g2 = g1;
                const auto f = static_cast<Eigen::Index>(le.first_column);
                g1[f] = normal[0], g1[f + 1] = normal[1];
                g2[f + 2] = normal[0], g2[f + 3] = normal[1];
                p3.hold_gradients.push_back(std::move(g1));
                p3.hold_gradients.push_back(std::move(g2));
            } else if (const Arc* a = std::get_if<Arc>(&geo)) {
                const double r = norm(a->start - a->center);
                if (!(r > 1e-12)) continue;
                const Vec2 u = (a->start - a->center) * (1.0 / r);
                p3.weights.emplace_back(i, 100.0);
                p3.holds.push_back(HoldPoint{{le.entity, PointRoleKind::Center}, a->center});
                p3.hold_gradients.push_back(unit_vector(n, le.first_column));
                p3.hold_gradients.push_back(unit_vector(n, le.first_column + 1));
                p3.holds.push_back(
                    HoldDistance{{le.entity, PointRoleKind::Center}, {le.entity, PointRoleKind::Start}, r});
                Eigen::VectorXd g = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
                const auto f = static_cast<Eigen::Index>(le.first_column);
                // Gradient of the centre-to-start distance: moving the start along u lengthens the
                // radius, moving the centre along u shortens it. The end's columns stay 0.
                g[f] = -u[0], g[f + 1] = -u[1], g[f + 2] = u[0], g[f + 3] = u[1];
                p3.hold_gradients.push_back(std::move(g));
            }
        }
        // Without a sliding neighbour this would repeat the plan of the primary entities alone.
        // Emptying it makes the weights check below drop it.
        if (p3.holds.empty()) p3 = WeightingPlan{};
    }
    std::vector<WeightingPlan> kept;
    for (WeightingPlan& p : plans) {
        // The shared holds go in before the comparison, so plans are compared as they will run.
        // With no companions, plans[1] repeats plans[0] and plans[4] repeats plans[3], and the
        // repeats are skipped.
        p.holds.insert(p.holds.end(), reorientation.holds.begin(), reorientation.holds.end());
        p.hold_gradients.insert(p.hold_gradients.end(), reorientation.hold_gradients.begin(),
                                reorientation.hold_gradients.end());
        if (p.weights.empty()) continue;
        if (std::any_of(kept.begin(), kept.end(), [&](const WeightingPlan& k) { return plans_equal(k, p); })) continue;
        kept.push_back(std::move(p));
    }

    const ShapeStiffness stiff = [&](const SketchEntityId& id) { return !reshapable.contains(id); };
    std::size_t total = 0;
    std::optional<SolveOutcome> fallback;
    std::vector<HoldCandidate> deferred;
    for (const WeightingPlan& plan : kept) {
        const auto dx = dense_least_squares_step(system, lin, plan.weights, plan.hold_gradients, stiff);
        if (!dx) continue;
        const double biggest = dx->cwiseAbs().maxCoeff();
        if (!(biggest > 0.0) || !std::isfinite(biggest)) continue;
        // Up to t1 an entity counts as still, up to t2 as nearly still. A largest change of 10
        // gives 1e-8 and 0.01.
        const double t1 = 1e-9 * biggest, t2 = 1e-3 * biggest;
        // Candidate a is the looser one and freezes only still entities. Candidate b also freezes
        // nearly still ones and pins single points that hardly move.
        HoldCandidate a{plan.holds, plan.hold_gradients, {}};
        HoldCandidate b = a;
        for (const LayoutEntry& le : system.layout) {
            const EntityGeo& geo = layout_entity(entities, le.entity).geo;
            const auto k = static_cast<Eigen::Index>(parameter_count(geo));
            const Eigen::VectorXd de = dx->segment(static_cast<Eigen::Index>(le.first_column), k);
            const double me = k == 0 ? 0.0 : de.cwiseAbs().maxCoeff();
            if (me <= t1) {  // false for NaN: a NaN counts as moved
                a.fixed.insert(le.entity);
                b.fixed.insert(le.entity);
                continue;
            }
            std::vector<ShapeHold> staying;
            // The dot product is the linear change of the held size. A line along x has the
            // gradient (-1, 0, 1, 0); shifting both ends by (5, 0) gives 0, so its length becomes
            // a hold.
            for (ShapeHold& sh : entity_shape_holds(le.entity, geo))
                if (std::abs(sh.gradient.dot(de)) <= t2) staying.push_back(std::move(sh));
            for (const ShapeHold& sh : staying) {
                a.holds.push_back(sh.row);
                a.hold_gradients.push_back(placed(sh.gradient, le.first_column, n));
            }
            if (me <= t2) {
                b.fixed.insert(le.entity);
                continue;
            }
            for (const auto& [role, p] : tested_points(geo)) {
                const auto pi = static_cast<Eigen::Index>(p);
                if (!(std::hypot(de[pi], de[pi + 1]) <= t2)) continue;
                const auto q = entity_point_by_role(geo, role);
                if (!q) continue;
                b.holds.push_back(HoldPoint{{le.entity, role}, *q});
                b.hold_gradients.push_back(unit_vector(n, le.first_column + p));
                b.hold_gradients.push_back(unit_vector(n, le.first_column + p + 1));
            }
            for (const ShapeHold& sh : staying) {
                b.holds.push_back(sh.row);
                b.hold_gradients.push_back(placed(sh.gradient, le.first_column, n));
            }
        }
        // When both candidates came out the same, trying a later would only repeat b.
        if (!(a.fixed == b.fixed && a.holds.size() == b.holds.size() &&
              hold_rows_equal(a.holds, b.holds, a.holds.size())))
            deferred.push_back(std::move(a));
        // The linear test spares an iterative solve for holds that already contradict the
        // linearised relations.
        if (!hold_candidate_feasible(system, lin, b)) continue;
        const SecondPassResult pass = solve_sketch_second_pass(system, b);
        if (pass.solution) return report_for_solution(system, *pass.solution, total + pass.iterations);
        total += pass.iterations;
        if (!fallback) {
            // The plain solve runs after the first failed second pass and is kept for the end. If
            // it reports Inconsistent, no further candidate is tried.
            fallback = solve_system(system);
            if (std::holds_alternative<Inconsistent>(fallback->report.state)) return std::move(*fallback);
        }
    }
    // The looser candidates come after the stricter ones of all plans, so a solution that keeps
    // more in place is preferred.
    for (const HoldCandidate& c : deferred) {
        if (!hold_candidate_feasible(system, lin, c)) continue;
        const SecondPassResult pass = solve_sketch_second_pass(system, c);
        if (pass.solution) return report_for_solution(system, *pass.solution, total + pass.iterations);
        total += pass.iterations;
    }
    // Still empty when no stricter candidate reached a second pass; the plain solve then runs now.
    if (fallback) return std::move(*fallback);
    return solve_system(system);
}

}  // namespace cad::sketch
