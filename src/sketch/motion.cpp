// Motion analysis: the null space of the linearised driving relations, cluster by cluster of
// entities that share relation rows, explained first by recognisable slides, turns and growths.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "cad_core/fatal.h"
#include "sketch/constraint_refs.h"
#include "sketch/dense_svd.h"
#include "sketch/entities.h"
#include "sketch/motion.h"
#include "sketch/motion_classify.h"
#include "sketch/solve_entry.h"
#include "sketch/solver.h"
#include "sketch/sort_orders.h"
#include "sketch/union_find.h"

namespace cad::sketch {

namespace {

// More than this many centres would only multiply the reference motions scored in every pass.
constexpr std::size_t kMaxCentres = 64;

struct Cluster {
    std::size_t root = 0;
    std::vector<std::size_t> members;  // layout positions, ascending
};

// Entities that share a relation row end up in one cluster, in the order of their first member.
std::vector<Cluster> clusters_by_rows(const Eigen::MatrixXd& jac, const std::vector<std::size_t>& owner,
                                      std::size_t positions) {
    std::vector<std::size_t> parent(positions);
    for (std::size_t i = 0; i < positions; ++i) parent[i] = i;
    for (Eigen::Index r = 0; r < jac.rows(); ++r) {
        std::optional<std::size_t> anchor;
        for (Eigen::Index c = 0; c < jac.cols(); ++c) {
            if (!(jac(r, c) != 0.0)) continue;  // NaN counts as a dependence
            const std::size_t t = find_root(parent, owner[static_cast<std::size_t>(c)]);
            if (!anchor) anchor = t;
            else if (t != *anchor) parent[t] = *anchor;
        }
    }
    std::vector<Cluster> clusters;
    std::vector<std::size_t> cluster_of_root(positions, std::numeric_limits<std::size_t>::max());
    for (std::size_t i = 0; i < positions; ++i) {
        const std::size_t t = find_root(parent, i);
        if (cluster_of_root[t] == std::numeric_limits<std::size_t>::max()) {
            cluster_of_root[t] = clusters.size();
            clusters.push_back({t, {}});
        }
        clusters[cluster_of_root[t]].members.push_back(i);
    }
    return clusters;
}

// Reference motions of a cluster: slides along X and Y, then a turn about every centre, then a
// growth about every centre.
std::vector<Eigen::VectorXd> reference_motions(const std::vector<MotionMember>& members, Eigen::Index columns,
                                               const std::vector<Vec2>& centres) {
    enum class Kind { SlideX, SlideY, Turn, Grow };
    auto make = [&](Kind kind, const Vec2& c) {
        Eigen::VectorXd b = Eigen::VectorXd::Zero(columns);
        for (const MotionMember& mem : members) {
            const std::vector<double>& v = mem.values;
            for (const MotionHandle& h : motion_handles(mem.entity.geo)) {
                if (const auto* p = std::get_if<motion_handle::Point>(&h)) {
                    const auto k = static_cast<Eigen::Index>(mem.first_column + p->column);
                    const double x = v[p->column], y = v[p->column + 1];
                    switch (kind) {
                        case Kind::SlideX: b[k] = 1.0; break;
                        case Kind::SlideY: b[k + 1] = 1.0; break;
                        case Kind::Turn:
                            b[k] = -(y - c[1]);
                            b[k + 1] = x - c[0];
                            break;
                        case Kind::Grow:
                            b[k] = x - c[0];
                            b[k + 1] = y - c[1];
                            break;
                    }
                } else if (const auto* a = std::get_if<motion_handle::Axis>(&h)) {
                    const auto k = static_cast<Eigen::Index>(mem.first_column + a->column);
                    const double vx = v[a->column], vy = v[a->column + 1];
                    if (kind == Kind::Turn) {
                        b[k] = -vy;
                        b[k + 1] = vx;
                    } else if (kind == Kind::Grow) {
                        b[k] = vx;
                        b[k + 1] = vy;
                    }
                } else {
                    const auto& s = std::get<motion_handle::Scalar>(h);
                    if (kind == Kind::Grow && s.is_length)
                        b[static_cast<Eigen::Index>(mem.first_column + s.column)] = v[s.column];
                }
            }
        }
        return b;
    };
    std::vector<Eigen::VectorXd> out;
    out.reserve(2 + 2 * centres.size());
    out.push_back(make(Kind::SlideX, {}));
    out.push_back(make(Kind::SlideY, {}));
    for (const Vec2& c : centres) out.push_back(make(Kind::Turn, c));
    for (const Vec2& c : centres) out.push_back(make(Kind::Grow, c));
    return out;
}

// Takes out of the null basis, one dimension at a time, the reference motion it holds best; what
// is left follows unchanged.
std::vector<Eigen::VectorXd> extract_motions(std::vector<Eigen::VectorXd> basis,
                                             const std::vector<Eigen::VectorXd>& references) {
    std::vector<Eigen::VectorXd> motions;
    while (!basis.empty()) {
        std::optional<std::size_t> best;
        double best_score = 0.0;
        Eigen::VectorXd best_projection;
        for (std::size_t i = 0; i < references.size(); ++i) {
            const Eigen::VectorXd& b = references[i];
            const double nb = b.norm();
            if (nb < 1e-12) continue;
            Eigen::VectorXd p = Eigen::VectorXd::Zero(b.size());
            for (const Eigen::VectorXd& v : basis) p += v.dot(b) * v;
            const double score = p.norm() / nb;
            // Of nearly equal scores the earlier reference motion wins.
            if (!best || score > best_score + 1e-9) {
                best = i;
                best_score = score;
                best_projection = std::move(p);
            }
        }
        if (!best || best_score < 0.1) break;
        const Eigen::VectorXd u = best_projection / best_projection.norm();
        motions.push_back(u);

        // Deflation: remove u, then re-orthonormalise the rest, longest first.
        std::vector<Eigen::VectorXd> rest;
        rest.reserve(basis.size());
        for (const Eigen::VectorXd& v : basis) rest.push_back(v - u.dot(v) * u);
        std::stable_sort(rest.begin(), rest.end(), longer_vector_first);
        std::vector<Eigen::VectorXd> next;
        for (Eigen::VectorXd& v : rest) {
            if (next.size() + 1 >= basis.size()) break;
            Eigen::VectorXd w = std::move(v);
            for (const Eigen::VectorXd& q : next) w -= q.dot(w) * q;
            const double n = w.norm();
            if (n > 1e-6) next.push_back(w / n);
        }
        basis = std::move(next);
    }
    for (Eigen::VectorXd& v : basis) motions.push_back(std::move(v));
    return motions;
}

}  // namespace

std::vector<SketchMotion> analyse_motion(const Sketch& sketch) {
    // 1. Driven (reference) dimensions never hold geometry.
    const DrivingRelations relations(sketch);

    // 2. and 3. The linearisation at the current geometry; only a solved sketch is described.
    const SolverSystem system = build_solver_system(sketch.entities, relations.map());
    const std::size_t n = system.variable_count;
    if (n == 0) return {};
    const SketchLinearisation lin = linearise_system(system);
    if (!std::isfinite(lin.residual_norm) || lin.residual_norm > kSolveTolerance) return {};
    const Eigen::MatrixXd jac(lin.jacobian);  // clusters are small: each takes a dense decomposition

    // 4. Which layout position owns each column.
    std::vector<const Entity*> layout_entities;
    layout_entities.reserve(system.layout.size());
    std::vector<std::size_t> owner(n, 0);
    for (std::size_t i = 0; i < system.layout.size(); ++i) {
        const LayoutEntry& le = system.layout[i];
        auto it = sketch.entities.find(le.entity);
        if (it == sketch.entities.end()) fatal("no entry found for key");
        layout_entities.push_back(&it->second);
        const std::size_t count = parameter_count(it->second.geo);
        for (std::size_t k = 0; k < count; ++k) owner[le.first_column + k] = i;
    }

    // 5. Clusters of entities that share rows.
    const std::vector<Cluster> clusters = clusters_by_rows(jac, owner, system.layout.size());

    // 6. The points of fixed geometry, shared by every cluster.
    std::vector<MotionPoint> fixed_points;
    for (const auto& [id, e] : sketch.entities) {
        if (!e.fixed) continue;
        for (const MotionHandle& h : motion_handles(e.geo)) {
            const auto* p = std::get_if<motion_handle::Point>(&h);
            if (!p) continue;
            if (auto at = entity_point_by_role(e.geo, p->role)) fixed_points.push_back({PointRef{id, p->role}, *at});
        }
    }

    std::vector<SketchMotion> result;
    for (const Cluster& cluster : clusters) {
        // 7.1 Members and their columns.
        std::vector<MotionMember> members;
        std::vector<Eigen::Index> columns;
        for (std::size_t pos : cluster.members) {
            const LayoutEntry& le = system.layout[pos];
            const Entity& e = *layout_entities[pos];
            MotionMember mem{e, le.entity, {}, columns.size()};
            entity_parameters(e.geo, mem.values);
            const std::size_t count = e.fixed ? 0 : parameter_count(e.geo);
            for (std::size_t k = 0; k < count; ++k) columns.push_back(static_cast<Eigen::Index>(le.first_column + k));
            members.push_back(std::move(mem));
        }
        const auto ncols = static_cast<Eigen::Index>(columns.size());
        if (ncols == 0) continue;

        // 7.2 and 7.3 The cluster's rows, padded with zero rows to at least a square.
        std::vector<Eigen::Index> rows;
        for (Eigen::Index r = 0; r < jac.rows(); ++r)
            for (Eigen::Index c : columns)
                if (jac(r, c) != 0.0) {
                    rows.push_back(r);
                    break;
                }
        const auto nrows = static_cast<Eigen::Index>(rows.size());
        Eigen::MatrixXd m = Eigen::MatrixXd::Zero(std::max(nrows, ncols), ncols);
        for (Eigen::Index i = 0; i < nrows; ++i)
            for (Eigen::Index j = 0; j < ncols; ++j)
                m(i, j) = jac(rows[static_cast<std::size_t>(i)], columns[static_cast<std::size_t>(j)]);

        // 7.4 and 7.5 The null basis. Divide and conquer keeps large clusters fast; below 16
        // columns it is the one-sided Jacobi method. A Jacobian with non-finite entries gives no
        // decomposition, and then nothing can be said about how the cluster moves.
        Eigen::BDCSVD<Eigen::MatrixXd> svd(m, Eigen::ComputeFullV);
        if (svd.info() != Eigen::Success) continue;
        const Eigen::VectorXd& sv = svd.singularValues();
        double largest = 0.0;
        for (Eigen::Index i = 0; i < sv.size(); ++i)
            if (!std::isnan(sv[i])) largest = std::max(largest, sv[i]);
        const double tol = 1e-9 * std::max(1.0, largest);
        std::vector<Eigen::VectorXd> basis;
        for (Eigen::Index i = 0; i < sv.size(); ++i)
            if (sv[i] <= tol) basis.push_back(svd.matrixV().col(i));
        if (basis.empty()) continue;

        // 7.6 The cluster's points and their centroid.
        std::vector<MotionPoint> points;
        for (const MotionMember& mem : members)
            for (const MotionHandle& h : motion_handles(mem.entity.geo))
                if (const auto* p = std::get_if<motion_handle::Point>(&h))
                    points.push_back(
                        {PointRef{mem.id, p->role}, Vec2{mem.values[p->column], mem.values[p->column + 1]}});
        Vec2 centroid{0.0, 0.0};
        if (!points.empty()) {
            for (const MotionPoint& p : points) centroid = centroid + p.position;
            centroid = centroid * (1.0 / static_cast<double>(points.size()));
        }

        // 7.7 Centres: the centroid, fixed points, then the cluster's points, each place once.
        std::vector<Vec2> centres{centroid};
        auto offer = [&](const Vec2& at) {
            for (const Vec2& c : centres)
                if (norm(at - c) < 1e-9) return;
            centres.push_back(at);
        };
        for (const MotionPoint& p : fixed_points) {
            if (centres.size() >= kMaxCentres) break;
            offer(p.position);
        }
        for (const MotionPoint& p : points) {
            if (centres.size() >= kMaxCentres) break;
            offer(p.position);
        }

        // 7.8 to 7.10 The motion vectors.
        const std::vector<Eigen::VectorXd> motions =
            extract_motions(std::move(basis), reference_motions(members, ncols, centres));

        // 7.11 and 7.12 Their names.
        double size = 1.0;
        for (const MotionPoint& p : points) {
            const double d = norm(p.position - centroid);
            if (!std::isnan(d)) size = std::max(size, d);
        }
        for (const Eigen::VectorXd& v : motions) {
            SketchMotion motion = classify_motion(members, points, centroid, size, fixed_points, sketch.origin, v);
            motion.index = result.size();
            result.push_back(std::move(motion));
        }
    }
    return result;
}

}  // namespace cad::sketch
