/*
 * Finds relations and dimensions that pin a sketch down where it already stands. The sketch is
 * solved first, and that solution serves both as the working geometry and as the reference for
 * movement. Candidates are read off it in order of preference, then tried one at a time on the
 * entities they couple: a linear test against the remaining freedom comes first, then a solve
 * without the candidate and one with it. An accepted candidate joins the working sketch, so later
 * ones are judged with it in place.
 */
#include "sketch/fully_define.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "sketch/constraint_refs.h"
#include "sketch/dense_svd.h"
#include "sketch/drag_solve.h"
#include "sketch/entities.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"
#include "sketch/solver.h"
#include "sketch/sort_orders.h"

namespace cad::sketch {

namespace {

std::vector<double> params(const EntityGeo& g) {
    std::vector<double> out;
    entity_parameters(g, out);
    return out;
}

bool total_less(double a, double b) { return total_order_less(a, b); }
bool total_eq(double a, double b) { return total_order_key(a) == total_order_key(b); }

// Gives 0 for any state but UnderConstrained, a conflict included, so callers must rule the failed
// states out before they read 0 as fully defined.
std::size_t dof_of(const ConstraintState& s) {
    if (auto* u = std::get_if<UnderConstrained>(&s)) return u->dof;
    return 0;
}

}  // namespace

DrivingSolve solve_driving_relations(const Sketch& sketch) {
    const DrivingRelations relations(sketch);
    const SolverSystem system = build_solver_system(sketch.entities, relations.map());
    SolveOutcome out = solve_system(system);
    return {out.report.state, std::move(out.entities)};
}

// The free directions are the right singular vectors whose singular value is practically zero. An
// empty result can mean no freedom, no variables or a non-finite Jacobian; propose_fully_define
// skips the candidate in all three cases.
std::vector<Eigen::VectorXd> remaining_freedom(const Sketch& sketch) {
    const DrivingRelations relations(sketch);
    const SolverSystem system = build_solver_system(sketch.entities, relations.map());
    const Eigen::MatrixXd jac(linearise_system(system).jacobian);
    // A decomposition of non-finite numbers fails and leaves its singular values unset.
    if (!jac.allFinite()) return {};
    const Eigen::Index m = static_cast<Eigen::Index>(system.variable_count);
    if (m == 0) return {};
    const Eigen::Index n = jac.rows();
    // Zero rows below make the matrix at least square, so that all m right singular vectors come.
    Eigen::MatrixXd padded = Eigen::MatrixXd::Zero(n + m, m);
    // The zero rows change neither the singular values nor the right singular vectors. One
    // relation on 4 variables gives a 5 x 4 matrix with 4 singular values, at least 3 of them
    // zero; the bare 1 x 4 matrix would give one value, and the loop below would miss the other
    // directions.
    padded.topRows(n) = jac;
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(padded, Eigen::ComputeFullV);
    const Eigen::MatrixXd& v = svd.matrixV();
    if (v.cols() == 0) return {};
    const Eigen::VectorXd& sv = svd.singularValues();
    double largest = 0.0;
    for (Eigen::Index i = 0; i < sv.size(); ++i)
        if (!std::isnan(sv[i])) largest = std::max(largest, sv[i]);
    // Relative to the largest singular value but never below 1e-6: a largest value of 250 gives
    // 2.5e-4, one of 0.2 gives 1e-6.
    const double t = std::max(1.0, largest) * 1e-6;
    std::vector<Eigen::VectorXd> out;
    for (Eigen::Index i = 0; i < sv.size(); ++i)
        if (sv[i] <= t) out.push_back(v.col(i));
    return out;
}

std::string fully_define_message(const FullyDefineError& error) {
    using namespace fully_define_error;
    if (std::holds_alternative<AlreadyFullyDefined>(error))
        return "Fully Define: the sketch is already fully defined; nothing to add.";
    if (std::holds_alternative<RedundantRelations>(error))
        return "Fully Define: the sketch has redundant relations. Remove the marked redundant relation before fully "
               "defining it.";
    if (std::holds_alternative<ConflictingRelations>(error))
        return "Fully Define: the sketch's relations conflict. Fix the conflicting relation before fully defining it.";
    // The checks above leave NothingProposed as the one alternative, so the std::get below cannot
    // throw.
    return fmt::format(
        "Fully Define: no relation or dimension could be proposed for the {} remaining degrees of freedom without "
        "moving geometry. Add dimensions by hand.",
        std::get<NothingProposed>(error).dof);
}

// A greedy search without backtracking: an accepted candidate stays, so the order of the
// candidates decides which of several equivalent relations is proposed.
std::expected<FullyDefineProposal, FullyDefineError> propose_fully_define(const Sketch& sketch) {
    using namespace fully_define_error;
    Sketch w = sketch;
    DrivingSolve first = solve_driving_relations(w);
    if (std::holds_alternative<FullyConstrained>(first.state)) return std::unexpected(AlreadyFullyDefined{});
    if (std::holds_alternative<OverConstrained>(first.state)) return std::unexpected(RedundantRelations{});
    if (std::holds_alternative<Inconsistent>(first.state)) return std::unexpected(ConflictingRelations{});
    const std::size_t dof0 = dof_of(first.state);
    // Copied before the move on the next line empties first.entities.
    w.entities = first.entities;
    const EntityMap reference = std::move(first.entities);

    double scale = 0.0;
    for (const auto& [id, e] : reference)
        for (double p : params(e.geo))
            if (std::isfinite(p)) scale = std::max(scale, std::abs(p));
    // Grows with the largest coordinate or size: 200 gives 2e-7, and anything up to 1 gives 1e-9.
    // It decides both when an offset from the origin counts as zero and how far a solve may shift
    // a parameter.
    const double tol = 1e-9 * std::max(scale, 1.0);

    // The entries point into w.entities, so they hold only until the trial loop replaces w. All
    // candidates must be built before that loop.
    std::vector<EntityEntry> order;
    for (const auto& [id, e] : w.entities)
        if (id != w.origin && !e.fixed) order.emplace_back(id, &e);
    std::stable_sort(order.begin(), order.end(), entity_position_order);

    // Level and upright lines come first, then sizes, then offsets from the origin, so a dimension
    // is tried only on the freedom the relations before it have left.
    std::vector<Constraint> candidates;
    for (const auto& [id, e] : order) {
        const auto* l = std::get_if<Line>(&e->geo);
        if (!l) continue;
        const double len = norm(l->end - l->start);
        // Written as a negation so that a NaN length is skipped along with a tiny one.
        if (!(len > 1e-7)) continue;
        const PointRef s{id, PointRoleKind::Start}, en{id, PointRoleKind::End};
        if (std::abs(l->end[1] - l->start[1]) <= 1e-7 * len) candidates.push_back(Horizontal{s, en});
        else if (std::abs(l->end[0] - l->start[0]) <= 1e-7 * len) candidates.push_back(Vertical{s, en});
    }
    for (const auto& [id, e] : order) {
        if (const auto* l = std::get_if<Line>(&e->geo)) {
            const double len = norm(l->end - l->start);
            if (len > 1e-7) candidates.push_back(Distance{{id, PointRoleKind::Start}, {id, PointRoleKind::End}, len});
        } else if (const auto* c = std::get_if<Circle>(&e->geo)) {
            if (c->radius > 1e-7) candidates.push_back(Radius{id, c->radius});
        } else if (const auto* a = std::get_if<Arc>(&e->geo)) {
            const double r = norm(a->start - a->center);
            if (r > 1e-7) candidates.push_back(Radius{id, r});
        }
    }
    auto origin_it = w.entities.find(w.origin);
    std::optional<Vec2> o;
    if (origin_it != w.entities.end()) o = entity_point_by_role(origin_it->second.geo, PointRoleKind::Position);
    if (o) {
        std::vector<std::pair<PointRef, Vec2>> pts;
        for (const auto& [id, e] : order) {
            std::vector<PointRoleKind> roles;
            if (std::holds_alternative<Point>(e->geo)) roles = {PointRoleKind::Position};
            else if (std::holds_alternative<Line>(e->geo)) roles = {PointRoleKind::Start, PointRoleKind::End};
            else if (std::holds_alternative<Circle>(e->geo)) roles = {PointRoleKind::Center};
            else if (std::holds_alternative<Arc>(e->geo))
                roles = {PointRoleKind::Center, PointRoleKind::Start, PointRoleKind::End};
            for (PointRoleKind k : roles)
                if (auto p = entity_point_by_role(e->geo, k)) pts.emplace_back(PointRef{id, k}, *p);
        }
        // Nearest to the origin first, ties by y and then x, so points close to the origin are
        // offered their offsets before distant ones.
        std::stable_sort(pts.begin(), pts.end(), [&](const auto& a, const auto& b) {
            const double da = norm(a.second - *o), db = norm(b.second - *o);
            if (!total_eq(da, db)) return total_less(da, db);
            if (!total_eq(a.second[1], b.second[1])) return total_less(a.second[1], b.second[1]);
            return total_less(a.second[0], b.second[0]);
        });
        const PointRef origin{w.origin, PointRoleKind::Position};
        for (const auto& [ref, p] : pts) {
            // The offsets carry no sign: with the origin at 0, x = -30 and x = 30 both give 30. A
            // solve that put the point on the other side would fail the movement check.
            const double dx = std::abs(p[0] - (*o)[0]), dy = std::abs(p[1] - (*o)[1]);
            // Tried before the Vertical and Horizontal that follow for the same point, since it
            // can take both directions at once.
            if (dx <= tol && dy <= tol) candidates.push_back(Coincident{ref, origin});
            if (dx > tol) candidates.push_back(HorizontalDistance{origin, ref, dx});
            else candidates.push_back(Vertical{origin, ref});
            if (dy > tol) candidates.push_back(VerticalDistance{origin, ref, dy});
            else candidates.push_back(Horizontal{origin, ref});
        }
    }

    // Each candidate is judged on the cluster of entities it couples: the rest of the sketch
    // shares no relation with it, so its freedom, its verdict and what it moves are those of the
    // whole sketch there, at the cost of a solve of a few entities instead of all of them.
    FullyDefineProposal result;
    std::size_t dof = dof0;
    for (const Constraint& cand : candidates) {
        if (dof == 0) break;
        const ConstraintId cand_id = ConstraintId::new_id();
        Sketch trial = w;
        trial.constraints.emplace(cand_id, cand);
        // The cluster is gathered with the candidate in place, so that what it joins is included.
        // The candidate is then erased, because the freedom and the first count must be those
        // without it.
        Sketch part = coupled_sketch(trial, constraint_entity_ids(cand));
        part.constraints.erase(cand_id);
        const std::vector<Eigen::VectorXd> freedom = remaining_freedom(part);
        if (freedom.empty()) continue;
        {
            std::size_t arcs = 0;
            for (const auto& [id, e] : part.entities) arcs += std::holds_alternative<Arc>(e.geo);
            ConstraintMap alone;
            alone.emplace(cand_id, cand);
            const SolverSystem sys = build_solver_system(part.entities, alone);
            const Eigen::MatrixXd jac(linearise_system(sys).jacobian);
            // Leaves one row per arc off the end, so that the test covers the candidate's own
            // rows: 3 rows with 2 arcs leave 1.
            const Eigen::Index own = jac.rows() - static_cast<Eigen::Index>(arcs);
            bool useful = false;
            for (Eigen::Index r = 0; r < own && !useful; ++r) {
                const double rn = jac.row(r).norm();
                // Skips a zero or NaN row, which has no direction to compare.
                if (!(rn * rn > 0.0)) continue;
                for (const Eigen::VectorXd& v : freedom) {
                    if (v.size() != jac.cols()) continue;
                    // Each v has unit length, so this compares the cosine between row and free
                    // direction with 1e-4. Row (1, 0) against (0, 1) gives 0, so the candidate
                    // cannot limit that motion; against (0.6, 0.8) it gives 0.6 and is worth
                    // solving. Both systems come from part.entities, so their columns correspond.
                    if (std::abs(jac.row(r).dot(v)) > 1e-4 * rn) {
                        useful = true;
                        break;
                    }
                }
            }
            if (!useful) continue;
        }
        const std::size_t part_dof = dof_of(solve_driving_relations(part).state);
        part.constraints.emplace(cand_id, cand);
        const DrivingSolve solved = solve_driving_relations(part);
        if (std::holds_alternative<OverConstrained>(solved.state) || std::holds_alternative<Inconsistent>(solved.state))
            continue;
        const std::size_t part_dof_next = dof_of(solved.state);
        // The counts are unsigned, so both tests also keep the subtractions from wrapping. A drop
        // from 3 to 1 takes 2 degrees and is refused when the whole sketch has 1 left.
        if (!(part_dof_next < part_dof) || part_dof - part_dof_next > dof) continue;
        double moved = 0.0;
        for (const auto& [id, e] : part.entities) {
            auto before = reference.find(id);
            auto it = solved.entities.find(id);
            if (before == reference.end() || it == solved.entities.end()) {
                // An entity missing on either side cannot be compared, so infinity forces a
                // rejection.
                moved = std::numeric_limits<double>::infinity();
                break;
            }
            const auto a = params(before->second.geo), b = params(it->second.geo);
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                moved = std::max(moved, std::abs(a[i] - b[i]));
        }
        if (moved > tol) continue;
        // Only the new constraint is kept. The solved positions are discarded, so w stays on the
        // reference geometry and small shifts do not add up over accepted candidates.
        w = std::move(trial);
        result.proposals.push_back(cand);
        result.labels.push_back(relation_label(sketch, cand));
        dof -= part_dof - part_dof_next;
    }
    // Removing part of the freedom still counts as success, with dof_after above zero; the error
    // is for an empty list.
    if (result.proposals.empty()) return std::unexpected(NothingProposed{dof0});
    result.dof_before = dof0;
    result.dof_after = dof;
    return result;
}

}  // namespace cad::sketch
