// The mate solver's outer loop: which starts are solved, which result is kept, and whether the
// kept result holds, throws a component out of the assembly or goes on to the rank analysis
// (solve_classification.cpp). Every start is built from the stored poses, so the order of the
// phases and their tie rules fix the result completely.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "assembly/solve_loop.h"
#include "assembly/solver_steps.h"

namespace cad::solver {
namespace {

// A final residual norm above this is reported as Inconsistent. It also decides in run_starts
// whether the unkicked solve was poor enough to try offset starts.
constexpr double kConvergedNorm = 1e-5;
// Stricter than kConvergedNorm because a kicked start that meets it ends run_starts before the
// unkicked start is even tried.
constexpr double kKickAcceptNorm = 1e-9;
// A drag result at or below this is taken as it stands. One at 1e-6 would count as converged, yet
// it still has to compete with the plain starts.
constexpr double kDragFinalNorm = 1e-7;

// A norm that is not a number ranks behind every other, so a start that blew up never wins a
// comparison and never counts as converged.
double rank_of(double norm) { return std::isnan(norm) ? std::numeric_limits<double>::infinity() : norm; }

ResidualVector mate_rows_at(const AssemblyProblem& problem, const ParameterVector& x) {
    return assembly_residual_vector(problem, apply_parameters(problem, x), false);
}

// Overwrites `scratch` with the poses of x, so after a refused trial it holds the refused poses,
// not those of the accepted vector.
ResidualVector mate_rows_at(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& scratch) {
    apply_parameters_to(problem, x, scratch);
    return assembly_residual_vector(problem, scratch, false);
}

double norm_at(const AssemblyProblem& problem, const ParameterVector& x) { return mate_rows_at(problem, x).norm(); }

// `norm` may be NaN after a failed solve, so compare candidates through rank_of and not directly.
struct Candidate {
    ParameterVector x;
    double norm = 0;
    std::uint64_t iterations = 0;
};

// Measures the norm afresh from the mate rows, so kicked, plain and drag candidates are ranked on
// one scale. The norm has to be taken before the parameters are moved out.
Candidate solve_start(const AssemblyProblem& problem, const ParameterVector& start) {
    SolveFromStartResult solved = solve_from_start(problem, start);
    const double norm = norm_at(problem, solved.parameters);
    return {std::move(solved.parameters), norm, solved.iterations};
}

// Yields none when the component has no layout entry, that is, no parameters to solve for;
// solve_assembly then skips the drag phase.
std::optional<std::uint64_t> layout_column(const AssemblyProblem& problem, const ids::ComponentId& component) {
    for (const LayoutEntry& entry : problem.layout)
        if (entry.component == component) return entry.column;
    return std::nullopt;
}

// NaN entries are passed over, since std::max keeps its first argument when the comparison fails.
// An empty or all-NaN vector therefore gives 0, which ends either drag phase.
double largest_magnitude(const Eigen::VectorXd& v) {
    double m = 0;
    for (Eigen::Index i = 0; i < v.size(); ++i) m = std::max(m, std::abs(v[i]));
    return m;
}

// ---- drag mode -----------------------------------------------------------------------------------

// The factor that keeps every component's turn in one drag step within 0.25 rad.
double drag_rotation_limit(const AssemblyProblem& problem, const ParameterVector& x, const Eigen::VectorXd& step,
                           std::span<const ComponentAnchor> anchors) {
    // One factor scales the whole step, so its direction is kept and the fastest-turning component
    // decides. Turns of 1.0 and 0.5 rad ask for 0.25 and 0.5, and the result is 0.25.
    double s = 1;
    for (std::size_t i = 0; i < problem.layout.size() && i < anchors.size(); ++i) {
        const std::uint64_t e = problem.layout[i].column;
        const ComponentFrame frame = component_frame(x, e, anchors[i], 100.0);
        // The three parameters from column + 3 are the component's rotation; the Jacobian at the
        // current x converts their change into a turn in radians.
        const Eigen::Vector3d turn = frame.rotation_jacobian * step.segment<3>(static_cast<Eigen::Index>(e + 3));
        const double length = turn.norm();
        if (length > 0.25) s = std::min(s, 0.25 / length);
    }
    return s;
}

struct DragOutcome {
    ParameterVector x;
    std::uint64_t steps = 0;
};

// Needs problem.drag to be set. The returned vector need not satisfy the mates, so the caller
// measures its norm before accepting it.
DragOutcome run_drag(const AssemblyProblem& problem, std::uint64_t column, const Vec3& target, DragWorkspace* kept) {
    const std::vector<ComponentAnchor> anchors =
        component_geometry_anchors(problem.layout, *problem.components, problem.drag->component);
    ParameterVector x = initial_parameters(problem);
    // The trials' poses, written over one map.
    ComponentMap scratch = *problem.components;
    double cost = assembly_cost(problem, column, target, x, scratch);
    std::uint64_t k = 0;
    DragWorkspace own;
    // A workspace passed in through `kept` carries its state over to the next call; the local one
    // lasts for this drag only.
    DragWorkspace& workspace = kept ? *kept : own;

    // Phase 1: pull the dragged origin toward the target along motions that keep the mates.
    for (;;) {
        const Eigen::VectorXd step = drag_step(problem, x, column, target, anchors, &workspace);
        // Counted before the exit tests, so the step that ends the loop is included in the
        // reported number.
        ++k;
        if (step.size() == 0 || largest_magnitude(step) < 1e-12) break;
        double s = drag_rotation_limit(problem, x, step, anchors);
        bool accepted = false;
        // Backtracking: each refusal halves the factor, down to 2^-23 of its first value. Only a
        // strict decrease is accepted, so a NaN cost is refused as well.
        for (int attempt = 0; attempt < 24; ++attempt, s *= 0.5) {
            ParameterVector trial = x + s * step;
            // Done before the cost is measured, so the vector that is kept is exactly the one that
            // was judged.
            normalize_mrp_shadow(problem.layout, trial);
            const double trial_cost = assembly_cost(problem, column, target, trial, scratch);
            if (trial_cost < cost) {
                x = std::move(trial);
                cost = trial_cost;
                accepted = true;
                break;
            }
        }
        // Stops when no fraction of the step lowers the cost, when the cost is practically zero,
        // or after 60 steps.
        if (!accepted || cost < 1e-26 || k == 60) break;
    }

    // Phase 2: the target released, the mates restored.
    double ss = mate_rows_at(problem, x, scratch).squaredNorm();
    // The cap is relative to the steps already spent: phase 1 ends at 60 at most, so the whole
    // drag takes at most 80.
    const std::uint64_t cap = k + 20;
    while (ss >= 1e-24 && k < cap) {
        const Eigen::VectorXd step = drag_step(problem, x, column, std::nullopt, anchors, &workspace);
        ++k;
        // A zero step would only be refused 24 times over.
        if (step.size() == 0 || largest_magnitude(step) == 0) break;
        // Starts from the full step; the 0.25 rad turn limit of phase 1 is not applied here.
        double s = 1;
        bool accepted = false;
        for (int attempt = 0; attempt < 24; ++attempt, s *= 0.5) {
            ParameterVector trial = x + s * step;
            normalize_mrp_shadow(problem.layout, trial);
            // Judged by the mate rows alone, so the dragged origin may slip back from the target
            // while the mates close.
            const double trial_ss = mate_rows_at(problem, trial, scratch).squaredNorm();
            if (trial_ss < ss) {
                x = std::move(trial);
                ss = trial_ss;
                accepted = true;
                break;
            }
        }
        if (!accepted) break;
    }
    return {std::move(x), k};
}

// ---- kicked starts -------------------------------------------------------------------------------

// Two unit axes perpendicular to the unit `d`, preferring the one in the plane of d and z.
std::pair<Vec3, Vec3> kick_axes(const Vec3& d) {
    // The part of z perpendicular to d. Its length is the sine of the angle between them, so at
    // 0.1 or less (within about 6 degrees of z) it is too short to normalize reliably and a cross
    // product with a world axis replaces it. For d = (0, 0, 1) the axes become (0, 1, 0) and (-1,
    // 0, 0).
    Vec3 u = Vec3{0, 0, 1} - d[2] * d;
    if (norm(u) <= 0.1) {
        const double ax = std::abs(d[0]), ay = std::abs(d[1]), az = std::abs(d[2]);
        Vec3 e{0, 1, 0};
        if (ax <= ay && ax <= az) e = {1, 0, 0};
        else if (az < ay) e = {0, 0, 1};
        u = cross(d, e);
    }
    u = normalized(u);
    return {u, normalized(cross(d, u))};
}

// The angle an angle relation wants while its two directions are exactly parallel, or none when
// the relation cannot be stuck there.
std::optional<double> stuck_angle(const ComponentMap& components, const SolverMate& mate) {
    if (const auto* m = std::get_if<mates::Angle>(&mate)) {
        // Targets of 0 and pi are themselves parallel positions, so they get no kick.
        if (angle_is_zero(m->angle) || angle_is_pi(m->angle)) return std::nullopt;
        return m->angle;
    }
    const auto* m = std::get_if<mates::AngleLimits>(&mate);
    if (!m || angle_limits_form(m->min, m->max) != AngleLimitsForm::Cosine) return std::nullopt;
    std::optional<double> lo = m->min, hi = m->max;
    // Limits given in reverse order are accepted and read as the same range.
    if (lo && hi && *lo > *hi) std::swap(lo, hi);
    const double c = dot(side_direction(components, m->a), side_direction(components, m->b));
    // Rounding can push the dot product of two parallel unit vectors just past 1, where acos would
    // return NaN; the clamp prevents that.
    const double phi = std::acos(std::clamp(c, -1.0, 1.0));
    // The nearer violated limit is the target. With limits 0.5 and 1.5 rad, an angle of 0 gives
    // 0.5, an angle of pi gives 1.5, and an angle of 1 gives none because the relation already
    // holds.
    if (lo && *lo > phi) return *lo;
    if (hi && phi > *hi) return *hi;
    return std::nullopt;
}

// Builds one group per stuck mate from the stored poses: two kicks for each side that is free to
// move, so at most four.
std::vector<std::vector<RotationKick>> kick_groups(const AssemblyProblem& problem) {
    const ComponentMap& components = *problem.components;
    std::vector<std::vector<RotationKick>> groups;
    for (const auto& [id, mate] : *problem.mates) {
        const std::optional<double> theta = stuck_angle(components, mate);
        if (!theta) continue;
        const MateSide* a = nullptr;
        const MateSide* b = nullptr;
        if (const auto* m = std::get_if<mates::Angle>(&mate)) a = &m->a, b = &m->b;
        else if (const auto* l = std::get_if<mates::AngleLimits>(&mate)) a = &l->a, b = &l->b;
        const Vec3 da = side_direction(components, *a), db = side_direction(components, *b);
        // The cosine of an angle has zero slope where the directions are parallel or opposed, so a
        // solver step gets no hint which way to turn. Only mates that close to parallel need a
        // kick.
        if (norm(cross(da, db)) > 1e-6) continue;
        // The turn still missing, measured from 0 for parallel and from pi for opposed directions.
        // A target of 2.0 rad gives 2.0 in the first case and about 1.14 in the second.
        const double delta = std::abs(*theta - (dot(da, db) < 0 ? kPi : 0.0));
        // Turning a component that owns both sides leaves the angle between them unchanged, so
        // such a mate is skipped.
        if (delta < 1e-9 || a->entity.component == b->entity.component) continue;
        std::vector<RotationKick> group;
        for (const MateSide* side : {b, a}) {
            if (solver_component(components, side->entity.component).fixed) continue;
            const auto [u, w] = kick_axes(side_direction(components, *side));
            const Vec3 pivot = mate_side_anchor(components, *side).second;
            // The axis is perpendicular to the side's direction, so turning by delta changes that
            // direction by the full delta. The second axis offers another plane to turn in, in
            // case other mates block the first.
            group.push_back({side->entity.component, pivot, u, delta});
            group.push_back({side->entity.component, pivot, w, delta});
        }
        if (!group.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

// ---- the plain strategy --------------------------------------------------------------------------

struct PlainOutcome {
    Candidate chosen;
    std::uint64_t iterations = 0;  // every start that counts
};

// Tries the kicked starts first and returns at the first that reaches kKickAcceptNorm. Otherwise
// the best kicked result competes with the unkicked one, so the order of the starts affects the
// answer.
PlainOutcome run_starts(const AssemblyProblem& problem) {
    std::uint64_t total = 0;
    const std::vector<std::vector<RotationKick>> groups = kick_groups(problem);
    std::size_t longest = 0;
    for (const auto& g : groups) longest = std::max(longest, g.size());
    std::optional<Candidate> kicked;
    for (const ParameterVector& start : retry_start_vectors(problem, groups, 0, longest)) {
        Candidate c = solve_start(problem, start);
        total += c.iterations;
        if (c.norm <= kKickAcceptNorm) return {std::move(c), total};
        // Strict comparison: of two equally good kicked starts the earlier one is kept.
        if (!kicked || rank_of(c.norm) < rank_of(kicked->norm)) kicked = std::move(c);
    }

    const ParameterVector initial = initial_parameters(problem);
    Candidate plain = solve_start(problem, initial);
    const std::uint64_t plain_iterations = plain.iterations;
    const bool dependent_rows =
        std::ranges::any_of(*problem.mates, [](const auto& entry) { return uses_three_direction_rows(entry.second); });
    // The offset starts are a fallback for mates with three-direction rows, used only when the
    // unkicked solve did not converge and there are parameters to vary.
    if (dependent_rows && problem.parameter_count != 0 && rank_of(plain.norm) > kConvergedNorm) {
        for (const double sign : {1.0, -1.0}) {
            ParameterVector start = initial;
            for (std::size_t j = 0; j < problem.layout.size(); ++j) {
                const auto e = static_cast<Eigen::Index>(problem.layout[j].column);
                // Each component gets a different multiple, so components are also turned relative
                // to one another. For the second one with sign -1, k is -2 and the offsets are
                // -0.4, -0.26 and -0.34.
                const double k = static_cast<double>(j + 1) * sign;
                start[e + 3] += k * 0.2;
                start[e + 4] += k * 0.13;
                start[e + 5] += k * 0.17;
            }
            Candidate c = solve_start(problem, start);
            if (rank_of(c.norm) < rank_of(plain.norm)) {
                // Adds the first solve's own count, not plain.iterations, which may already belong
                // to an offset start. With 10 for the first solve and offset winners of 7 and then
                // 5, the total is 15; the replaced 7 is dropped.
                c.iterations += plain_iterations;
                plain = std::move(c);
            }
        }
    }
    total += plain.iterations;

    // A kicked result wins only when strictly better; a tie, including two NaN norms, goes to the
    // unkicked family.
    if (kicked && !(rank_of(plain.norm) <= rank_of(kicked->norm))) return {std::move(*kicked), total};
    return {std::move(plain), total};
}

// ---- the thrown-component test -------------------------------------------------------------------

void add_finite(double& total, double value) {
    // One infinite or NaN term would make the margin useless as a bound, so it is left out of the
    // sum.
    if (std::isfinite(value)) total += value;
}

double cylinder_radius(const ComponentMap& components, const MateSide& side) {
    // A side that is not a cylinder, or whose index is out of range, contributes no reach.
    if (side.kind != MateSideKind::Cylinder) return 0;
    const SolverComponent& c = solver_component(components, side.entity.component);
    return side.entity.index < c.cylinders.size() ? std::abs(c.cylinders[side.entity.index].radius) : 0.0;
}

// How far a relation may legitimately carry a component beyond the assembly's extent.
double mate_reach(const ComponentMap& components, const SolverMate& mate) {
    // Relations without a length of their own add 0. Distance limits add the larger magnitude, so
    // limits of 5 and 20 add 20.
    double total = 0;
    if (const auto* m = std::get_if<mates::Distance>(&mate)) add_finite(total, std::abs(m->distance));
    else if (const auto* m = std::get_if<mates::AxisDistance>(&mate)) add_finite(total, std::abs(m->distance));
    else if (const auto* m = std::get_if<mates::DistanceLimits>(&mate))
        add_finite(total, std::max(m->min ? std::abs(*m->min) : 0.0, m->max ? std::abs(*m->max) : 0.0));
    else if (const auto* m = std::get_if<mates::Tangent>(&mate)) {
        add_finite(total, cylinder_radius(components, m->a));
        add_finite(total, cylinder_radius(components, m->b));
    } else if (const auto* m = std::get_if<mates::TangentSided>(&mate)) {
        add_finite(total, cylinder_radius(components, m->a));
        add_finite(total, cylinder_radius(components, m->b));
    } else if (const auto* m = std::get_if<mates::Lock>(&mate)) add_finite(total, norm(m->relative_translation));
    else if (const auto* m = std::get_if<mates::RackPinion>(&mate)) {
        // Half a turn of the pinion moves the rack by pi times the pitch radius; the screw below
        // likewise adds half its pitch for half a turn.
        add_finite(total, kPi * std::abs(m->pitch_radius));
        add_finite(total, std::abs(m->reference.phase));
    } else if (const auto* m = std::get_if<mates::Screw>(&mate)) {
        add_finite(total, 0.5 * std::abs(m->pitch));
        add_finite(total, std::abs(m->reference.phase));
    }
    return total;
}

bool all_finite(const Vec3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

struct Box {
    Vec3 lo{}, hi{};
};

// The axis-aligned bound of the drag target, the coupled mates' reference points and every
// component at its stored pose; none when it holds nothing or is unbounded.
std::optional<Box> extent_box(const AssemblyProblem& problem) {
    std::vector<Vec3> points;
    if (problem.drag) {
        // A target that is not finite leaves no usable bound, and thrown_components then reports
        // nothing.
        if (!all_finite(problem.drag->target)) return std::nullopt;
        points.push_back(problem.drag->target);
    }
    for (const auto& [id, mate] : *problem.mates) {
        if (const auto* m = std::get_if<mates::RackPinion>(&mate); m && all_finite(m->reference.rack_origin))
            points.push_back(m->reference.rack_origin);
        if (const auto* m = std::get_if<mates::Screw>(&mate); m && all_finite(m->reference.axis_origin_b))
            points.push_back(m->reference.axis_origin_b);
    }
    for (const Vec3& p : finite_world_points(*problem.components)) points.push_back(p);
    if (points.empty()) return std::nullopt;
    // Seeded with a real point; starting from a zero box would always stretch the extent to the
    // assembly origin.
    Box box{points.front(), points.front()};
    for (const Vec3& p : points)
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = std::min(box.lo[k], p[k]);
            box.hi[k] = std::max(box.hi[k], p[k]);
        }
    return box;
}

std::vector<ids::ComponentId> thrown_components(const AssemblyProblem& problem, const ComponentMap& solved) {
    const std::optional<Box> box = extent_box(problem);
    if (!box) return {};
    // The margin grows with the diagonal but never falls below 4, so a tiny assembly is not judged
    // too tightly. A diagonal of 10 and one distance mate of 20 give 40 + 20 = 60 on every side.
    double margin = 4 * std::max(1.0, norm(box->hi - box->lo));
    // Reaches are summed over the mates because a chain of them can carry a component by all their
    // lengths together.
    for (const auto& [id, mate] : *problem.mates) margin += mate_reach(*problem.components, mate);
    const Vec3 grow{margin, margin, margin};
    // The bounds come from the stored poses while the positions tested are the solved ones.
    return components_leaving_bounds(problem.layout, solved, box->lo - grow, box->hi + grow);
}

// The owners of the largest rows, each once, in row order; a row that is not a number counts as
// larger than any other.
std::vector<MateId> largest_row_owners(const MateMap& mates, const ResidualVector& rows) {
    const auto size = [](double r) { return std::isnan(r) ? std::numeric_limits<double>::infinity() : std::abs(r); };
    double m = 0;
    for (Eigen::Index i = 0; i < rows.size(); ++i) m = std::max(m, size(rows[i]));
    std::vector<MateId> flagged;
    // Without rows, or with all rows zero, there is no largest row, and a threshold of 0 would
    // flag every mate.
    if (!(m > 0)) return flagged;
    // Indexed by row number below, so its order must match the rows of assembly_residual_vector
    // one for one.
    const std::vector<MateId> owners = mate_row_owners(mates);
    // Flags rows of at least half the largest: of 4, 1 and 2.5 the first and third qualify. If a
    // row is NaN the threshold is infinite, and only NaN or infinite rows are flagged.
    for (Eigen::Index i = 0; i < rows.size(); ++i)
        if (size(rows[i]) >= 0.5 * m &&
            std::ranges::find(flagged, owners[static_cast<std::size_t>(i)]) == flagged.end())
            flagged.push_back(owners[static_cast<std::size_t>(i)]);
    return flagged;
}

// Reads result.components, so it must run after the solved poses are stored. Mates without limit
// contacts are left out of both lists.
void record_limit_states(const MateMap& mates, AssemblySolveResult& result) {
    for (const auto& [id, mate] : mates) {
        const std::optional<LimitContacts> contacts = mate_limit_contacts(result.components, mate);
        if (!contacts) continue;
        result.limit_states.emplace(id, *contacts);
        if (contacts->at_minimum || contacts->at_maximum) result.at_limit_mates.push_back(id);
    }
}

}  // namespace

AssemblySolveResult solve_assembly(const AssemblyProblem& problem, const std::map<MateId, MateId>& groups,
                                   ClassificationMemo* memo) {
    ParameterVector x;
    std::uint64_t iterations = 0;
    bool settled = false;
    std::optional<Candidate> drag_candidate;

    const std::optional<std::uint64_t> drag_column =
        problem.drag ? layout_column(problem, problem.drag->component) : std::nullopt;
    if (drag_column) {
        // Handing over the memo's steps lets successive frames of a drag share one workspace.
        DragOutcome drag = run_drag(problem, *drag_column, problem.drag->target, memo ? &memo->steps : nullptr);
        const double norm = norm_at(problem, drag.x);
        // A NaN norm fails this test too; the drag result then becomes a candidate that ranks
        // last.
        if (norm <= kDragFinalNorm) {
            x = std::move(drag.x);
            iterations = drag.steps;
            settled = true;
        } else {
            drag_candidate = Candidate{std::move(drag.x), norm, drag.steps};
        }
    }

    if (!settled) {
        // A target on a component that cannot move only widens the extent box; the starts solve
        // the relations alone.
        AssemblyProblem plain_problem = problem;
        if (!drag_column) plain_problem.drag.reset();
        PlainOutcome plain = run_starts(plain_problem);
        iterations = plain.iterations;
        x = std::move(plain.chosen.x);
        // The drag result replaces the plain one only when strictly better, and the iterations of
        // both are then added up.
        if (drag_candidate && !(rank_of(plain.chosen.norm) <= rank_of(drag_candidate->norm))) {
            x = std::move(drag_candidate->x);
            iterations += drag_candidate->iterations;
        }
    }

    AssemblySolveResult result;
    result.components = apply_parameters(problem, x);
    result.iterations = iterations;
    const ResidualVector rows = assembly_residual_vector(problem, result.components, false);
    result.residual_norm = rows.norm();

    // Written as a negated <= so that a NaN norm is reported as Inconsistent and does not reach
    // the classification.
    if (!(result.residual_norm <= kConvergedNorm)) {
        result.status = solve_status::Inconsistent{};
        result.flagged_mates = largest_row_owners(*problem.mates, rows);
    } else if (std::vector<ids::ComponentId> thrown = thrown_components(problem, result.components); !thrown.empty()) {
        result.status = solve_status::Inconsistent{};
        // The mates are selected before `thrown` is moved into the result on the next line; the
        // move would leave nothing to select by.
        result.flagged_mates = select_mate_keys(*problem.mates, thrown);
        result.thrown_components = std::move(thrown);
    } else {
        // Reached only when the mates hold and no component was thrown, so the rank analysis works
        // on a converged solution.
        classify_converged_solution(problem, x, groups, result, memo);
    }
    // Runs for every outcome, so limit contacts are reported for an Inconsistent result as well.
    record_limit_states(*problem.mates, result);
    return result;
}

}  // namespace cad::solver
