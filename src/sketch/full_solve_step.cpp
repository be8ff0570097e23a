// The dense least-squares step of the full solve (sketch/full_solve.h): the linearisation, the
// entities' shape holds, the weighted step by a pivoted QR, and the feasibility of a set of holds
// that the step decides. Its own unit: the dense factorisations are most of the solve's compile.

#include "sketch/full_solve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "cad_core/fatal.h"
#include "sketch/entities.h"

namespace cad::sketch {

namespace {

Eigen::VectorXd vec(std::initializer_list<double> v) {
    Eigen::VectorXd out(static_cast<Eigen::Index>(v.size()));
    Eigen::Index i = 0;
    for (double d : v) out[i++] = d;
    return out;
}

}  // namespace

// ---- dense least-squares step ------------------------------------------------------------

std::vector<ShapeHold> entity_shape_holds(const SketchEntityId& id, const EntityGeo& geo) {
    std::vector<ShapeHold> out;
    auto distance = [&](PointRoleKind ra, PointRoleKind rb, Vec2 a, Vec2 b) -> std::optional<std::pair<HoldRow, Vec2>> {
        const double d = norm(b - a);
        // Coinciding points have no direction and so no gradient, and the hold is left out. From
        // (0,0) to (3,4) d is 5 and u is (0.6, 0.8), which gives a line the gradient (-0.6, -0.8,
        // 0.6, 0.8).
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
                // Radius and chord together keep an arc's size while it can still move and turn.
                // Parameters run centre, start, end, so the radius row has 0 for the end and the
                // chord row 0 for the centre.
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
                    // The major axis is stored as an offset from the centre, so moving the centre
                    // does not change its length and the first two entries are 0.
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
    // A three-point difference carries an error of about eps^(2/3), which the rank decision must
    // not take for information. With scale / length_floor = 1 the first term is about 3.7e-10 and
    // the floor of 1e-9 wins; with a ratio of 1000 it is about 3.7e-8.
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
        const Entity& e = layout_entity(*system.entities, le.entity);
        const auto k = e.fixed ? Eigen::Index{0} : static_cast<Eigen::Index>(parameter_count(e.geo));
        if (k == 0) continue;
        Eigen::MatrixXd weight = Eigen::MatrixXd::Zero(k, k);
        weight.diagonal().setConstant(w * w);
        // An arc's centre gets 100 times the weight, 10,000 times the squared cost, so the step
        // prefers to move its ends.
        if (std::holds_alternative<Arc>(e.geo)) weight(0, 0) = weight(1, 1) = (100.0 * w) * (100.0 * w);
        // A size change is made costly, not forbidden: with w = 1, changing a size by 1 costs as
        // much as moving a parameter by 10,000.
        if (stiff && stiff(le.entity))
            for (const ShapeHold& s : entity_shape_holds(le.entity, e.geo))
                weight += 1e8 * s.gradient * s.gradient.transpose();
        // With W = L L^T and x = L^-T y, the cost x^T W x equals |y|^2, so the plain least-norm y
        // found below gives the cheapest x.
        auto whitening = inverse_cholesky_transpose(weight);
        if (!whitening) return std::nullopt;
        // The offset must be read before this entity's columns are added, or the block would point
        // past them.
        blocks.push_back({static_cast<Eigen::Index>(columns.size()), std::move(*whitening)});
        for (Eigen::Index c = 0; c < k; ++c) columns.push_back(static_cast<Eigen::Index>(le.first_column) + c);
    }

    const auto q = static_cast<Eigen::Index>(columns.size());
    std::vector<Eigen::Index> active;
    std::vector<double> scales;
    for (Eigen::Index j = 0; j < m + h; ++j) {
        double s2 = 0.0;
        for (Eigen::Index c : columns) s2 += a(j, c) * a(j, c);
        const double s = std::sqrt(s2);
        // A row counts only if the movable columns hold a noticeable share of it. Otherwise it is
        // dropped when its residual is at most 1e-10, since it is already met.
        if (s > 0.0 && s > 1e-9 * a.row(j).norm()) {
            active.push_back(j);
            scales.push_back(s);
        } else if (std::abs(b[j]) > 1e-10) {
            return std::nullopt;  // must change, yet nothing it involves may move
        }
    }
    const auto p = static_cast<Eigen::Index>(active.size());
    // The final solve reads the first pivot, so an empty matrix has to stop here.
    if (q == 0 || p == 0) return std::nullopt;

    Eigen::MatrixXd bm(p, q);
    Eigen::VectorXd c(p);
    for (Eigen::Index r = 0; r < p; ++r) {
        // Dividing a row and its residual by the same length keeps its solutions: (3, 4) with
        // residual 10 becomes (0.6, 0.8) with 2.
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
    // Rows are scaled again because whitening changes their lengths, a weight of 100 shrinking
    // them a hundredfold, and the rank test compares pivots across rows.
    Eigen::VectorXd rhs = -c;
    for (Eigen::Index r = 0; r < p; ++r) {
        const double t = d.row(r).norm();
        if (t > 0.0) {
            d.row(r) /= t;
            rhs[r] /= t;
        }
    }
    if (!d.allFinite()) return std::nullopt;

    const auto solved = pivoted_minimum_norm_solve(d, std::move(rhs), lin.rank_tolerance);
    if (!solved) return std::nullopt;
    const Eigen::VectorXd& y = *solved;

    Eigen::VectorXd x(q);
    for (const Block& blk : blocks) {
        const Eigen::Index k = blk.t.rows();
        x.segment(blk.offset, k) = blk.t * y.segment(blk.offset, k);
    }
    if (!x.allFinite()) return std::nullopt;
    // The rank cut may have left out rows that contradict the kept ones, so all active rows are
    // checked here. A largest scaled residual of 0.5 allows an error of about 5e-7.
    const double worst = (bm * x + c).cwiseAbs().maxCoeff();
    if (std::isnan(worst) || !(worst <= 1e-6 * c.cwiseAbs().maxCoeff() + 1e-12)) return std::nullopt;

    // Variables outside the weighted entities stay 0, which is how solve_sketch recognises
    // entities that need not move.
    Eigen::VectorXd dx = Eigen::VectorXd::Zero(n);
    for (Eigen::Index col = 0; col < q; ++col) dx[columns[static_cast<std::size_t>(col)]] = x[col];
    return dx;
}

bool hold_candidate_feasible(const SolverSystem& system, const SolveLinearisation& lin,
                             const HoldCandidate& candidate) {
    // Only the frozen set and the gradients are read here, while the second pass uses the hold
    // rows, so both lists must describe the same restrictions.
    EntityWeights weights;
    for (std::size_t i = 0; i < system.layout.size(); ++i)
        if (!candidate.fixed.contains(system.layout[i].entity)) weights.emplace_back(i, 1.0);
    if (weights.empty()) return false;
    const ShapeStiffness never = [](const SketchEntityId&) { return false; };
    // Only the existence of a step matters. Equal weights without stiffness are enough, since
    // costs choose between steps rather than rule them out.
    return dense_least_squares_step(system, lin, weights, candidate.hold_gradients, never).has_value();
}

}  // namespace cad::sketch
