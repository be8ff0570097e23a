#include "sketch/solve_polish.h"

#include <algorithm>
#include <vector>

#include <Eigen/Dense>

#include "sketch/solve_entry.h"
#include "sketch/solver.h"
#include "sketch/solver_evaluator.h"

namespace cad::sketch {

namespace {

// The variables of the entities whose geometry the solve changed.
std::vector<bool> moved_columns(const SolverSystem& system, const EntityMap& now, const EntityMap& before) {
    std::vector<bool> moved(system.variable_count, false);
    for (std::size_t i = 0; i < system.layout.size(); ++i) {
        const LayoutEntry& entry = system.layout[i];
        const std::size_t end =
            i + 1 < system.layout.size() ? system.layout[i + 1].first_column : system.variable_count;
        const auto was = before.find(entry.entity);
        const bool changed = was == before.end() || !(was->second.geo == now.at(entry.entity).geo);
        for (std::size_t c = entry.first_column; c < end && c < moved.size(); ++c) moved[c] = changed;
    }
    return moved;
}

}  // namespace

void polish_solution(Sketch& sketch, const EntityMap& before) {
    const DrivingRelations relations(sketch);
    const SolverSystem system = build_solver_system(sketch.entities, relations.map());
    if (system.variable_count == 0 || system.variable_count > kPolishVariables) return;
    const std::vector<bool> free = moved_columns(system, sketch.entities, before);
    if (std::find(free.begin(), free.end(), true) == free.end()) return;
    detail::Evaluator ev(system, std::nullopt);
    Eigen::VectorXd x = initial_variables(system);
    Eigen::VectorXd r = ev.residual(x, false);
    double t = r.squaredNorm();
    if (r.size() == 0 || !std::isfinite(t)) return;
    bool moved = false;
    for (int pass = 0; pass < 3 && t > 0.0; ++pass) {
        // The Jacobian as the iteration takes it: differenced on the signed form, then given the
        // side each guarded dimension is on.
        SparseJacobian J = detail::forward_jacobian(ev, x, ev.residual(x, true));
        apply_orientation_signs(*system.constraints, J, detail::signs_of(ev.measures(x)));
        Eigen::MatrixXd dense(J);
        if (!dense.allFinite()) break;
        // A column left at zero takes no step: the least-norm solution leaves it where it is.
        for (Eigen::Index c = 0; c < dense.cols(); ++c)
            if (!free[static_cast<std::size_t>(c)]) dense.col(c).setZero();
        const Eigen::VectorXd d = dense.completeOrthogonalDecomposition().solve(r);
        if (!d.allFinite()) break;
        const Eigen::VectorXd xc = x - d;
        const Eigen::VectorXd rc = ev.residual(xc, false);
        const double v = rc.squaredNorm();
        if (!(v < t)) break;
        x = xc;
        r = rc;
        t = v;
        moved = true;
    }
    if (moved) sketch.entities = variable_layout(system, x);
}

}  // namespace cad::sketch
