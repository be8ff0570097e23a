#include "sketch/full_solve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/fatal.h"
#include "sketch/constraint_refs.h"
#include "sketch/entities.h"

namespace cad::sketch {

namespace {

const Entity& entity_of(const EntityMap& map, const SketchEntityId& id) {
    auto it = map.find(id);
    if (it == map.end()) fatal("no entry found for key");
    return it->second;
}

Eigen::VectorXd vec(std::initializer_list<double> v) {
    Eigen::VectorXd out(static_cast<Eigen::Index>(v.size()));
    Eigen::Index i = 0;
    for (double d : v) out[i++] = d;
    return out;
}

// Householder QR of m (rows x cols) in place, Q kept as its reflectors; at every step the pivot
// column is the one holding the largest absolute entry of the remaining block, so the rank
// decision sees the strongest row first.
struct PivotedQr {
    std::vector<std::pair<Eigen::Index, Eigen::Index>> swaps;  // (j, pivot) where they differ
    std::vector<Eigen::VectorXd> reflectors;                   // v_j over rows j onward; empty: identity
    std::vector<double> factors;                               // 2 / (v_j . v_j)

    // Q times the vector whose first z.size() entries are z and whose others are 0.
    Eigen::VectorXd q_times(const Eigen::VectorXd& z, Eigen::Index rows) const {
        Eigen::VectorXd y = Eigen::VectorXd::Zero(rows);
        y.head(z.size()) = z;
        // Reflectors beyond z's length only touch rows that are 0 here.
        for (Eigen::Index j = std::min<Eigen::Index>(z.size(), static_cast<Eigen::Index>(reflectors.size())) - 1;
             j >= 0; --j) {
            const Eigen::VectorXd& v = reflectors[static_cast<std::size_t>(j)];
            if (v.size() == 0) continue;
            auto tail = y.tail(rows - j);
            tail -= (factors[static_cast<std::size_t>(j)] * v.dot(tail)) * v;
        }
        return y;
    }
};

PivotedQr pivoted_qr(Eigen::MatrixXd& m) {
    const Eigen::Index rows = m.rows(), cols = m.cols();
    PivotedQr qr;
    const Eigen::Index steps = std::min(rows, cols);
    for (Eigen::Index j = 0; j < steps; ++j) {
        Eigen::Index pivot = j;
        double best = -1.0;
        for (Eigen::Index c = j; c < cols; ++c)
            for (Eigen::Index r = j; r < rows; ++r)
                if (std::abs(m(r, c)) > best) best = std::abs(m(r, c)), pivot = c;
        if (pivot != j) {
            m.col(j).swap(m.col(pivot));
            qr.swaps.emplace_back(j, pivot);
        }
        Eigen::VectorXd v = m.col(j).tail(rows - j);
        const double alpha = v.norm();
        const double head = v[0] >= 0.0 ? -alpha : alpha;
        v[0] -= head;
        const double vv = v.squaredNorm();
        if (alpha == 0.0 || vv == 0.0) {
            qr.reflectors.emplace_back();
            qr.factors.push_back(0.0);
            continue;
        }
        // H = I - 2 v v^T / (v^T v) applied to the remaining block.
        auto block = m.bottomRightCorner(rows - j, cols - j);
        block -= (2.0 / vv) * v * (v.transpose() * block);
        m.col(j).tail(rows - j - 1).setZero();
        m(j, j) = head;
        qr.reflectors.push_back(std::move(v));
        qr.factors.push_back(2.0 / vv);
    }
    return qr;
}

// Solves lower^T z = d for the upper triangular k x k block; fails on a zero diagonal.
std::optional<Eigen::VectorXd> solve_transposed_upper(const Eigen::MatrixXd& r, Eigen::Index k,
                                                      const Eigen::VectorXd& d) {
    Eigen::VectorXd z(k);
    for (Eigen::Index i = 0; i < k; ++i) {
        if (r(i, i) == 0.0 || !std::isfinite(r(i, i))) return std::nullopt;
        double s = d[i];
        for (Eigen::Index j = 0; j < i; ++j) s -= r(j, i) * z[j];
        z[i] = s / r(i, i);
    }
    return z;
}

bool role_equal(const PointRef& a, const PointRef& b) { return a == b; }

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

// ---- dense least-squares step ------------------------------------------------------------

std::vector<ShapeHold> entity_shape_holds(const SketchEntityId& id, const EntityGeo& geo) {
    std::vector<ShapeHold> out;
    auto distance = [&](PointRoleKind ra, PointRoleKind rb, Vec2 a, Vec2 b) -> std::optional<std::pair<HoldRow, Vec2>> {
        const double d = norm(b - a);
        if (!(d > 1e-12) || !std::isfinite(d)) return std::nullopt;
        const Vec2 u = (b - a) * (1.0 / d);
        return std::pair<HoldRow, Vec2>{HoldDistance{{id, ra}, {id, rb}, d}, u};
    };
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, Text>) {
                out.push_back({HoldParam{id, 2, g.height}, vec({0, 0, 1})});
            } else if constexpr (std::is_same_v<T, Line>) {
                if (auto h = distance(PointRoleKind::Start, PointRoleKind::End, g.start, g.end)) {
                    const Vec2 u = h->second;
                    out.push_back({h->first, vec({-u[0], -u[1], u[0], u[1]})});
                }
            } else if constexpr (std::is_same_v<T, Circle>) {
                out.push_back({HoldParam{id, 2, g.radius}, vec({0, 0, 1})});
            } else if constexpr (std::is_same_v<T, Arc>) {
                if (auto h = distance(PointRoleKind::Center, PointRoleKind::Start, g.center, g.start)) {
                    const Vec2 u = h->second;
                    out.push_back({h->first, vec({-u[0], -u[1], u[0], u[1], 0, 0})});
                }
                if (auto h = distance(PointRoleKind::Start, PointRoleKind::End, g.start, g.end)) {
                    const Vec2 v = h->second;
                    out.push_back({h->first, vec({0, 0, -v[0], -v[1], v[0], v[1]})});
                }
            } else if constexpr (std::is_same_v<T, Ellipse>) {
                if (auto h = distance(PointRoleKind::Center, PointRoleKind::MajorAxisEnd, g.center,
                                      g.center + g.major_axis)) {
                    const Vec2 w = h->second;
                    out.push_back({h->first, vec({0, 0, w[0], w[1], 0})});
                }
                out.push_back({HoldParam{id, 4, g.minor_radius}, vec({0, 0, 0, 0, 1})});
            }
        },
        geo);
    return out;
}

SolveLinearisation linearise_for_full_solve(const SolverSystem& system, const Eigen::VectorXd& x0) {
    SolveLinearisation lin;
    lin.jacobian = Eigen::MatrixXd(three_point_jacobian(system, x0, std::nullopt));
    lin.residual = constraint_equations(system, x0, std::nullopt, false);
    const SolutionScales s = solution_scales(system, x0);
    const double eps = std::ldexp(1.0, -52);
    lin.rank_tolerance = std::max(10.0 * std::pow(eps * s.scale / s.length_floor, 2.0 / 3.0), 1e-9);
    return lin;
}

std::optional<Eigen::VectorXd> dense_least_squares_step(const SolverSystem& system, const SolveLinearisation& lin,
                                                        const EntityWeights& weights,
                                                        const std::vector<Eigen::VectorXd>& hold_gradients,
                                                        const ShapeStiffness& stiff) {
    const auto n = static_cast<Eigen::Index>(system.variable_count);
    if (lin.jacobian.cols() != n) fatal("jacobian width differs from the variable count");
    const Eigen::Index m = lin.jacobian.rows();
    if (lin.residual.size() != m) fatal("residual length differs from the jacobian rows");
    const auto h = static_cast<Eigen::Index>(hold_gradients.size());
    Eigen::MatrixXd a(m + h, n);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(m + h);
    a.topRows(m) = lin.jacobian;
    b.head(m) = lin.residual;
    for (Eigen::Index i = 0; i < h; ++i) {
        if (hold_gradients[static_cast<std::size_t>(i)].size() != n)
            fatal("hold gradient length differs from the variable count");
        a.row(m + i) = hold_gradients[static_cast<std::size_t>(i)].transpose();
    }

    struct Block {
        Eigen::Index offset;  // position in the column list
        Eigen::MatrixXd t;
    };
    std::vector<Block> blocks;
    std::vector<Eigen::Index> columns;
    for (const auto& [index, w] : weights) {
        if (index >= system.layout.size()) fatal("layout index beyond the layout");
        const LayoutEntry& le = system.layout[index];
        const Entity& e = entity_of(*system.entities, le.entity);
        const auto k = e.fixed ? Eigen::Index{0} : static_cast<Eigen::Index>(parameter_count(e.geo));
        if (k == 0) continue;
        Eigen::MatrixXd weight = Eigen::MatrixXd::Zero(k, k);
        weight.diagonal().setConstant(w * w);
        if (std::holds_alternative<Arc>(e.geo)) weight(0, 0) = weight(1, 1) = (100.0 * w) * (100.0 * w);
        if (stiff && stiff(le.entity))
            for (const ShapeHold& s : entity_shape_holds(le.entity, e.geo))
                weight += 1e8 * s.gradient * s.gradient.transpose();
        Eigen::LLT<Eigen::MatrixXd> llt(weight);
        if (llt.info() != Eigen::Success) return std::nullopt;
        Eigen::MatrixXd l = llt.matrixL();
        for (Eigen::Index i = 0; i < k; ++i)
            if (l(i, i) == 0.0 || !std::isfinite(l(i, i))) return std::nullopt;
        const Eigen::MatrixXd linv = l.triangularView<Eigen::Lower>().solve(Eigen::MatrixXd::Identity(k, k));
        blocks.push_back({static_cast<Eigen::Index>(columns.size()), linv.transpose()});
        for (Eigen::Index c = 0; c < k; ++c) columns.push_back(static_cast<Eigen::Index>(le.first_column) + c);
    }

    const auto q = static_cast<Eigen::Index>(columns.size());
    std::vector<Eigen::Index> active;
    std::vector<double> scales;
    for (Eigen::Index j = 0; j < m + h; ++j) {
        double s2 = 0.0;
        for (Eigen::Index c : columns) s2 += a(j, c) * a(j, c);
        const double s = std::sqrt(s2);
        if (s > 0.0 && s > 1e-9 * a.row(j).norm()) {
            active.push_back(j);
            scales.push_back(s);
        } else if (std::abs(b[j]) > 1e-10) {
            return std::nullopt;  // must change, yet nothing it involves may move
        }
    }
    const auto p = static_cast<Eigen::Index>(active.size());
    if (q == 0 || p == 0) return std::nullopt;

    Eigen::MatrixXd bm(p, q);
    Eigen::VectorXd c(p);
    for (Eigen::Index r = 0; r < p; ++r) {
        const double s = scales[static_cast<std::size_t>(r)];
        for (Eigen::Index col = 0; col < q; ++col)
            bm(r, col) = a(active[static_cast<std::size_t>(r)], columns[static_cast<std::size_t>(col)]) / s;
        c[r] = b[active[static_cast<std::size_t>(r)]] / s;
    }
    Eigen::MatrixXd d(p, q);
    for (const Block& blk : blocks) {
        const Eigen::Index k = blk.t.rows();
        d.middleCols(blk.offset, k) = bm.middleCols(blk.offset, k) * blk.t;
    }
    Eigen::VectorXd rhs = -c;
    for (Eigen::Index r = 0; r < p; ++r) {
        const double t = d.row(r).norm();
        if (t > 0.0) {
            d.row(r) /= t;
            rhs[r] /= t;
        }
    }
    if (!d.allFinite()) return std::nullopt;

    Eigen::MatrixXd rmat = d.transpose();
    const PivotedQr qr = pivoted_qr(rmat);
    const double r00 = std::abs(rmat(0, 0));
    Eigen::Index rank = 0;
    while (rank < std::min(p, q) && std::abs(rmat(rank, rank)) > lin.rank_tolerance * r00) ++rank;
    if (rank == 0) return std::nullopt;
    for (const auto& [i, j] : qr.swaps) std::swap(rhs[i], rhs[j]);
    const auto z = solve_transposed_upper(rmat, rank, rhs.head(rank));
    if (!z) return std::nullopt;
    const Eigen::VectorXd y = qr.q_times(*z, q);

    Eigen::VectorXd x(q);
    for (const Block& blk : blocks) {
        const Eigen::Index k = blk.t.rows();
        x.segment(blk.offset, k) = blk.t * y.segment(blk.offset, k);
    }
    if (!x.allFinite()) return std::nullopt;
    const double worst = (bm * x + c).cwiseAbs().maxCoeff();
    if (std::isnan(worst) || !(worst <= 1e-6 * c.cwiseAbs().maxCoeff() + 1e-12)) return std::nullopt;

    Eigen::VectorXd dx = Eigen::VectorXd::Zero(n);
    for (Eigen::Index col = 0; col < q; ++col) dx[columns[static_cast<std::size_t>(col)]] = x[col];
    return dx;
}

// ---- second pass -------------------------------------------------------------------------

bool hold_candidate_feasible(const SolverSystem& system, const SolveLinearisation& lin,
                             const HoldCandidate& candidate) {
    EntityWeights weights;
    for (std::size_t i = 0; i < system.layout.size(); ++i)
        if (!candidate.fixed.contains(system.layout[i].entity)) weights.emplace_back(i, 1.0);
    if (weights.empty()) return false;
    const ShapeStiffness never = [](const SketchEntityId&) { return false; };
    return dense_least_squares_step(system, lin, weights, candidate.hold_gradients, never).has_value();
}

SecondPassResult solve_sketch_second_pass(const SolverSystem& system, const HoldCandidate& candidate) {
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
    if (std::isnan(held_norm) || held_norm > 1e-7) return {std::nullopt, it.iterations};

    const EntityMap solved = variable_layout(held, it.solution);
    std::vector<double> values;
    values.reserve(system.variable_count);
    for (const LayoutEntry& le : system.layout) entity_parameters(entity_of(solved, le.entity).geo, values);
    Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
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
    return std::visit(
        [](const auto& g) -> std::vector<std::pair<K, std::size_t>> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, Text>) return {{K::Position, 0}};
            else if constexpr (std::is_same_v<T, Spline>) {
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
    if (system.drag || !system.hold_rows.empty() || n == 0) return solve_system(system);
    const Eigen::VectorXd x0 = initial_variables(system);
    const SolveLinearisation lin = linearise_for_full_solve(system, x0);
    const double s = lin.residual.squaredNorm();
    if (lin.residual.size() == 0 || !std::isfinite(s) || s < 1e-20) return solve_system(system);

    const std::set<SketchEntityId> primary(scope.primary.begin(), scope.primary.end());
    const std::set<SketchEntityId> companions = collect_companion_set(scope.companions, primary);
    const std::set<SketchEntityId> reshapable(scope.reshapable.begin(), scope.reshapable.end());
    const std::set<SketchEntityId> reorientable(scope.reorientable.begin(), scope.reorientable.end());
    const EntityMap& entities = *system.entities;

    WeightingPlan reorientation;
    for (const LayoutEntry& le : system.layout) {
        if (!reorientable.contains(le.entity) || reshapable.contains(le.entity)) continue;
        for (ShapeHold& sh : entity_shape_holds(le.entity, entity_of(entities, le.entity).geo)) {
            reorientation.holds.push_back(sh.row);
            reorientation.hold_gradients.push_back(placed(sh.gradient, le.first_column, n));
        }
    }

    auto by_primary = [&](const SketchEntityId& id) { return primary.contains(id) ? 1.0 : 100.0; };
    std::vector<WeightingPlan> plans(5);
    const std::set<SketchEntityId> neighbours = collect_neighbour_set(*system.constraints, primary, companions);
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
        WeightingPlan& p3 = plans[2];
        for (std::size_t i = 0; i < system.layout.size(); ++i) {
            const LayoutEntry& le = system.layout[i];
            if (primary.contains(le.entity)) {
                p3.weights.emplace_back(i, 1.0);
                continue;
            }
            if (!neighbours.contains(le.entity)) continue;
            const EntityGeo& geo = entity_of(entities, le.entity).geo;
            if (const Line* l = std::get_if<Line>(&geo)) {
                const Vec2 d = l->end - l->start;
                const double len = norm(d);
                if (!(len > 1e-12)) continue;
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
                g[f] = -u[0], g[f + 1] = -u[1], g[f + 2] = u[0], g[f + 3] = u[1];
                p3.hold_gradients.push_back(std::move(g));
            }
        }
        if (p3.holds.empty()) p3 = WeightingPlan{};
    }
    std::vector<WeightingPlan> kept;
    for (WeightingPlan& p : plans) {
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
        const double t1 = 1e-9 * biggest, t2 = 1e-3 * biggest;
        HoldCandidate a{plan.holds, plan.hold_gradients, {}};
        HoldCandidate b = a;
        for (const LayoutEntry& le : system.layout) {
            const EntityGeo& geo = entity_of(entities, le.entity).geo;
            const auto k = static_cast<Eigen::Index>(parameter_count(geo));
            const Eigen::VectorXd de = dx->segment(static_cast<Eigen::Index>(le.first_column), k);
            const double me = k == 0 ? 0.0 : de.cwiseAbs().maxCoeff();
            if (me <= t1) {  // false for NaN: a NaN counts as moved
                a.fixed.insert(le.entity);
                b.fixed.insert(le.entity);
                continue;
            }
            std::vector<ShapeHold> staying;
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
        if (!(a.fixed == b.fixed && a.holds.size() == b.holds.size() &&
              hold_rows_equal(a.holds, b.holds, a.holds.size())))
            deferred.push_back(std::move(a));
        if (!hold_candidate_feasible(system, lin, b)) continue;
        const SecondPassResult pass = solve_sketch_second_pass(system, b);
        if (pass.solution) return report_for_solution(system, *pass.solution, total + pass.iterations);
        total += pass.iterations;
        if (!fallback) {
            fallback = solve_system(system);
            if (std::holds_alternative<Inconsistent>(fallback->report.state)) return std::move(*fallback);
        }
    }
    for (const HoldCandidate& c : deferred) {
        if (!hold_candidate_feasible(system, lin, c)) continue;
        const SecondPassResult pass = solve_sketch_second_pass(system, c);
        if (pass.solution) return report_for_solution(system, *pass.solution, total + pass.iterations);
        total += pass.iterations;
    }
    if (fallback) return std::move(*fallback);
    return solve_system(system);
}

}  // namespace cad::sketch
