#pragma once
// The solver's view of a sketch: the variable layout, the equation system of one solve with its
// drag pull and hold rows, the scales and signed measures of a candidate vector, and the residual
// rows of every relation. Every solve procedure (the iteration, the analysis, the full solve,
// fully define, motion analysis) builds on these; all are pure functions of their arguments.
//
// The model is flat: every free entity contributes its own parameters as variables; coincident
// points are two sets of variables tied by equations; dimension values are constants.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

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

struct HoldPoint {
    PointRef point;
    Vec2 target{};
};
struct HoldDistance {
    PointRef a, b;
    double value = 0.0;
};
struct HoldParam {
    SketchEntityId entity;
    std::size_t index = 0;
    double value = 0.0;
};
struct HoldOnLine {
    PointRef point;
    Vec2 anchor{};
    Vec2 normal{};
};
// Extra equations that hold part of the geometry while the rest moves.
using HoldRow = std::variant<HoldPoint, HoldDistance, HoldParam, HoldOnLine>;

// The Jacobians of the solver: each row reads only the few entities its relation names.
using SparseJacobian = Eigen::SparseMatrix<double>;

// How the solver does its linear algebra. The dense form is the reference that tests hold the
// sparse one to; nothing else selects it.
enum class SolverAlgebra : std::uint8_t { Sparse, Dense };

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
    SolverAlgebra algebra = SolverAlgebra::Sparse;
    // The most passes the iteration takes; a live drag bounds its frame with fewer.
    std::size_t max_passes = 120;
    // Whether the iteration may solve exact equalities (coincident points, horizontal and
    // vertical pairs) by giving the coordinates they tie one shared variable: the iterated system
    // shrinks to what the other relations read, and the tied coordinates come out equal to the
    // last bit. The plain solve after an edit asks for it; the drag, the held passes and the
    // analyses keep every coordinate its own.
    bool substitute_equalities = false;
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

// The signed measure of one relation, as the solver's evaluator gives it per relation in map
// order: the signed angle or offset of Angle, HorizontalDistance and VerticalDistance; does not
// apply to the others.
struct SignedMeasure {
    bool applies = false;
    double value = 0.0;
};

// ---- equations ---------------------------------------------------------------------------

// Rows per relation, by variant.
std::size_t constraint_row_count(const Constraint& c);
// Relation rows, one row per arc, hold rows, and two drag rows when `drag` is given.
Eigen::VectorXd constraint_equations(const SolverSystem& system, const Eigen::VectorXd& x,
                                     const std::optional<DragTarget>& drag, bool signed_form);
// The size Equal compares: line length, circle radius, arc radius at the start, spline polygon.
double entity_size(const EntityMap& entities, const SketchEntityId& id);

}  // namespace cad::sketch
