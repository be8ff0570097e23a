#pragma once
// The numerical sketch solver: the variable layout of a sketch, the residual rows of every
// relation, the damped least-squares iteration, the Jacobian analysis (degrees of freedom,
// redundant relations, free entities) and the plain solve with its report.
//
// The model is flat: every free entity contributes its own parameters as variables; coincident
// points are two sets of variables tied by equations; dimension values are constants.

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <Eigen/Dense>

#include "sketch/constraint_refs.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// ---- variables and system ----------------------------------------------------------------

struct LayoutEntry {
    SketchEntityId entity;
    std::size_t first_column = 0;
    friend bool operator==(const LayoutEntry&, const LayoutEntry&) = default;
};

// A weak pull of one point towards a position while it is dragged.
struct DragTarget {
    PointRef point;
    Vec2 target{};
    friend bool operator==(const DragTarget&, const DragTarget&) = default;
};

struct HoldPoint { PointRef point; Vec2 target{}; };
struct HoldDistance { PointRef a, b; double value = 0.0; };
struct HoldParam { SketchEntityId entity; std::size_t index = 0; double value = 0.0; };
struct HoldOnLine { PointRef point; Vec2 anchor{}; Vec2 normal{}; };
// Extra equations that hold part of the geometry while the rest moves.
using HoldRow = std::variant<HoldPoint, HoldDistance, HoldParam, HoldOnLine>;

// One solve's equation system. It refers to the entity and relation maps without owning them:
// they must outlive the system and stay unchanged while it is used.
struct SolverSystem {
    std::optional<DragTarget> drag;
    std::vector<LayoutEntry> layout;
    std::vector<HoldRow> hold_rows;
    const EntityMap* entities = nullptr;
    const ConstraintMap* constraints = nullptr;
    std::size_t variable_count = 0;
    bool uniform_damping = false;
};

SolverSystem build_solver_system(const EntityMap& entities, const ConstraintMap& constraints);
Eigen::VectorXd initial_variables(const SolverSystem& system);
// A copy of the entity map carrying the values of x.
EntityMap variable_layout(const SolverSystem& system, const Eigen::VectorXd& x);

struct SolutionScales {
    double scale = 1.0;
    double length_floor = 1.0;
};
SolutionScales solution_scales(const SolverSystem& system, const Eigen::VectorXd& x);

struct SignedMeasure {
    bool applies = false;
    double value = 0.0;
};
// One per relation in map order: the signed angle or offset of Angle, HorizontalDistance and
// VerticalDistance; does not apply to the others.
std::vector<SignedMeasure> signed_dimension_measures(const SolverSystem& system, const Eigen::VectorXd& x);

// ---- equations ---------------------------------------------------------------------------

// Rows per relation, by variant.
std::size_t constraint_row_count(const Constraint& c);
// Relation rows, one row per arc, hold rows, and two drag rows when `drag` is given.
Eigen::VectorXd constraint_equations(const SolverSystem& system, const Eigen::VectorXd& x,
                                     const std::optional<DragTarget>& drag, bool signed_form);
// The size Equal compares: line length, circle radius, arc radius at the start, spline polygon.
double entity_size(const EntityMap& entities, const SketchEntityId& id);

// ---- damped least squares ----------------------------------------------------------------

struct IterationResult {
    Eigen::VectorXd solution;
    Eigen::VectorXd residual;  // absolute form at `solution`, drag rows included
    std::size_t iterations = 0;
};

// The damping schedule: starts at 1e-4, shrinks by 0.3 on an accepted step down to 1e-12, grows
// tenfold on a rejected one and restarts at 0.01 once it would pass 1e12.
inline constexpr double kInitialDamping = 1e-4;
double damping_after_acceptance(double lambda);
double damping_after_rejection(double lambda);

IterationResult levenberg_marquardt_solve(const SolverSystem& system, const std::optional<DragTarget>& drag);
// The fraction of a step that keeps every guarded dimension (signed offsets and angles, not
// zero-valued) on the side of zero it is on: 1 when no measure changes sign, else 0.9 of the
// earliest crossing, at least 1e-6.
double orientation_step_scale(const std::vector<SignedMeasure>& at_x, const std::vector<SignedMeasure>& at_candidate,
                              const std::vector<bool>& zero_valued);
// Negates the Jacobian rows of guarded dimensions whose sign is negative.
void apply_orientation_signs(const ConstraintMap& constraints, Eigen::MatrixXd& jacobian,
                             const std::vector<double>& signs);

// ---- analysis ----------------------------------------------------------------------------

struct ConstraintDiagnosis {
    ConstraintState state;
    std::vector<ConstraintId> marked_relations;
    std::vector<ConstraintId> redundant_relations;
};

struct SketchLinearisation {
    Eigen::MatrixXd jacobian;
    double residual_norm = 0.0;
    const std::vector<LayoutEntry>* layout = nullptr;
};

struct RowRecord {
    bool is_relation = false;
    ConstraintId relation;
};

Eigen::MatrixXd three_point_jacobian(const SolverSystem& system, const Eigen::VectorXd& x,
                                     const std::optional<DragTarget>& drag);
SketchLinearisation linearise_system(const SolverSystem& system);
ConstraintDiagnosis classify_constraint_state(const SolverSystem& system, const Eigen::VectorXd& x,
                                              const Eigen::MatrixXd& jacobian);
std::vector<SketchEntityId> find_free_entities(const SolverSystem& system, const Eigen::VectorXd& x,
                                               const Eigen::MatrixXd& jacobian);
std::vector<RowRecord> relation_row_map(const SolverSystem& system);

// ---- solve driver ------------------------------------------------------------------------

struct SolveReport {
    ConstraintState state;
    std::vector<ConstraintId> marked_relations;
    std::vector<ConstraintId> redundant_relations;
    std::vector<SketchEntityId> free_entities;
    std::size_t iterations = 0;
    double residual_norm = 0.0;
};

inline constexpr double kSolveTolerance = 1e-5;

struct SolveOutcome {
    EntityMap entities;
    SolveReport report;
};

SolveOutcome solve_system(const SolverSystem& system);
SolveReport sketch_residual_within_tolerance(const SolverSystem& system);
SolveOutcome report_for_solution(const SolverSystem& system, const Eigen::VectorXd& x, std::size_t iterations);
std::vector<ConstraintId> unsatisfied_relations(const SolverSystem& system, const Eigen::VectorXd& residual,
                                                bool has_drag_rows);

}  // namespace cad::sketch
