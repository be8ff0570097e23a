// The plain solve and its report: the iteration from the current geometry, the tolerance test,
// the fallback without a drag pull, and the analysis of a converged result.

#include "sketch/solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/fatal.h"
#include "sketch/solver_evaluator.h"

namespace cad::sketch {

namespace {

// The drag pull puts its two rows at the very end of the residual, so cutting the tail leaves the
// rows the sketch itself must meet. With 10 rows and a drag the norm is taken over the first 8;
// the clamp to zero covers a residual shorter than two rows.
double norm_without_drag(const Eigen::VectorXd& r, bool drag_rows) {
    const Eigen::Index n = drag_rows ? std::max<Eigen::Index>(r.size() - 2, 0) : r.size();
    return r.head(n).norm();
}

}  // namespace

// ---- solve driver ------------------------------------------------------------------------

std::vector<ConstraintId> unsatisfied_relations(const SolverSystem& system, const Eigen::VectorXd& residual,
                                                bool has_drag_rows) {
    // Only relation rows are judged; arc and hold rows have a record but name no relation to
    // blame. A NaN residual is skipped when the peak is sought and fails the comparison below, so
    // it marks nothing.
    const std::vector<RowRecord> rows = relation_row_map(system);
    const std::size_t len =
        static_cast<std::size_t>(std::max<Eigen::Index>(residual.size() - (has_drag_rows ? 2 : 0), 0));
    const std::size_t limit = std::min(len, rows.size());
    double d = 0.0;
    bool any = false;
    for (std::size_t k = 0; k < limit; ++k) {
        const double v = residual[static_cast<Eigen::Index>(k)];
        if (!rows[k].is_relation || std::isnan(v)) continue;
        any = true;
        d = std::max(d, std::abs(v));
    }
    // The marks are relative to the worst row: peaks of 0.4, 0.25 and 0.1 give d = 0.4 and a
    // threshold of 0.2, so the first two relations are listed. A relation with several bad rows is
    // listed once. Without relation rows, or with all of them at zero, the list is empty.
    std::vector<ConstraintId> out;
    if (!any || !(d > 0.0)) return out;
    for (std::size_t k = 0; k < limit; ++k) {
        if (!rows[k].is_relation) continue;
        if (std::abs(residual[static_cast<Eigen::Index>(k)]) >= 0.5 * d &&
            std::find(out.begin(), out.end(), rows[k].relation) == out.end())
            out.push_back(rows[k].relation);
    }
    return out;
}

namespace {

// Fills the state and the three lists and leaves the iteration count and norm as the caller set
// them. `J` must have been taken at the same `x`.
void classify_into(SolveReport& report, const SolverSystem& system, const Eigen::VectorXd& x, const SparseJacobian& J) {
    SolutionAnalysis a = analyse_solution(system, x, J);
    report.state = a.diagnosis.state;
    report.marked_relations = std::move(a.diagnosis.marked_relations);
    report.redundant_relations = std::move(a.diagnosis.redundant_relations);
    report.free_entities = std::move(a.free_entities);
}

// A NaN norm compares false, so a diverged solve counts as not satisfied.
bool satisfied(double norm) { return norm <= kSolveTolerance; }

}  // namespace

SolveOutcome solve_system(const SolverSystem& system) {
    const bool has_drag = system.drag.has_value();
    detail::Evaluator ev(system, system.drag);
    IterationResult run1 = detail::levenberg_marquardt_solve(ev, system, system.drag);
    // Inconsistent is the starting verdict and stands unless one of the runs meets the tolerance.
    SolveReport report{Inconsistent{}, {}, {}, {}, run1.iterations, norm_without_drag(run1.residual, has_drag)};
    const Eigen::VectorXd* chosen = &run1.solution;
    IterationResult run2;
    if (satisfied(report.residual_norm)) {
        classify_into(report, system, run1.solution, detail::three_point_jacobian(ev, system, run1.solution));
    } else {
        report.marked_relations = unsatisfied_relations(system, run1.residual, has_drag);
        if (has_drag) {
            // The relations win over the pull: try again without it.
            run2 = levenberg_marquardt_solve(system, std::nullopt);
            // This run had no drag rows, so its whole residual counts.
            const double norm2 = run2.residual.norm();
            if (satisfied(norm2)) {
                chosen = &run2.solution;
                report.iterations = run2.iterations;
                report.residual_norm = norm2;
                // The Jacobian is taken with the system's drag although the run had none: the
                // free-entity test drops two trailing rows whenever the system has a drag, and
                // they must be there to drop.
                classify_into(report, system, run2.solution, three_point_jacobian(system, run2.solution, system.drag));
            } else {
                // When both runs fail, the marks come from the run without the pull, while the
                // geometry, count and norm remain those of the first run.
                report.marked_relations = unsatisfied_relations(system, run2.residual, false);
            }
        }
    }
    return {variable_layout(system, *chosen), std::move(report)};
}

// Judges the geometry as it stands: nothing is iterated, so the count is zero.
SolveReport sketch_residual_within_tolerance(const SolverSystem& system) {
    const Eigen::VectorXd x = initial_variables(system);
    const Eigen::VectorXd r = constraint_equations(system, x, std::nullopt, false);
    SolveReport report{Inconsistent{}, {}, {}, {}, 0, r.norm()};
    if (std::isfinite(report.residual_norm) && satisfied(report.residual_norm)) {
        classify_into(report, system, x, three_point_jacobian(system, x, system.drag));
    } else {
        report.marked_relations = unsatisfied_relations(system, r, false);
    }
    return report;
}

// Makes no tolerance test: the caller vouches for `x`, and the state set here is replaced by the
// analysis.
SolveOutcome report_for_solution(const SolverSystem& system, const Eigen::VectorXd& x, std::size_t iterations) {
    const Eigen::VectorXd r = constraint_equations(system, x, std::nullopt, false);
    SolveReport report{FullyConstrained{}, {}, {}, {}, iterations, r.norm()};
    classify_into(report, system, x, three_point_jacobian(system, x, std::nullopt));
    return {variable_layout(system, x), std::move(report)};
}

}  // namespace cad::sketch
