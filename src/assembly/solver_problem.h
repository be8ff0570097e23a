#pragma once
// The numbers the mate solver moves and everything computed from them. Each free component has
// six parameters: its translation (mm) and its rotation as three modified Rodrigues parameters,
// exactly the `translation` and `rotation` a `SolverComponent` stores. A solve problem lays them
// out one component after another in component-id order and measures the relations' rows at them:
// the residual vector, the drag cost and the finite-difference Jacobian.
//
// Steps are never taken in the raw parameters but in natural coordinates: per component the
// displacement of its anchor point (mm) and a rotation about that point scaled by the component's
// size, so that turning a large part and sliding it weigh alike.
//
// Matrices are Eigen's, column-major; vectors are Eigen vectors. Pure functions on the calling
// thread; a problem borrows the solver's maps and never changes them. Broken shape invariants (a
// layout column past the vector, a component missing from the map) are programming errors that
// stop the process.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include <Eigen/Dense>

#include "assembly/solver_model.h"
#include "assembly/solver_sparse.h"
#include "cad_core/ids.h"

namespace cad::solver {

using MateMap = std::map<MateId, SolverMate>;
using ParameterVector = Eigen::VectorXd;
using ResidualVector = Eigen::VectorXd;
using Matrix = Eigen::MatrixXd;

// Which linear algebra the steps and the rank analysis use. Both give the same results to
// rounding; dense decompositions are quicker for a few components, sparse factorisations for
// many. `Automatic` picks by the number of parameters.
enum class SolverAlgebra : std::uint8_t { Dense, Sparse, Automatic };

// The largest parameter count `Automatic` solves densely: on chains of links the dense path is the
// quicker for one free component, about even for two or three, and the slower from four on.
inline constexpr std::uint64_t kDenseAlgebraParameterLimit = 18;

// The point the dragged component's origin (its translation) is pulled to, in assembly
// coordinates.
struct DragTarget {
    ids::ComponentId component;
    Vec3 target{};
    friend bool operator==(const DragTarget&, const DragTarget&) = default;
};

// A free component and the column of its first parameter (0, 6, 12, ... in layout order).
struct LayoutEntry {
    ids::ComponentId component;
    std::uint64_t column = 0;
    friend bool operator==(const LayoutEntry&, const LayoutEntry&) = default;
};

// A component's reference point (own frame) and typical size (never below 1).
struct ComponentAnchor {
    Vec3 centroid{};
    double radius = 1;
    friend bool operator==(const ComponentAnchor&, const ComponentAnchor&) = default;
};

// The local geometry of one free component at a parameter vector.
struct ComponentFrame {
    std::uint64_t column = 0;
    Vec3 anchor_offset{};       // R·anchor: the anchor centroid turned into the assembly frame
    Vec3 anchor{};              // the anchor centroid in the component frame
    double rotation_scale = 1;  // factor × the anchor's radius
    Eigen::Matrix3d rotation_jacobian = Eigen::Matrix3d::Identity();  // d(rotation vector)/dp
    Eigen::Matrix3d rotation_jacobian_inverse = Eigen::Matrix3d::Identity();
};

// A turn of one component about an axis through one of its points.
struct RotationKick {
    ids::ComponentId component;
    Vec3 pivot{};      // component frame
    Vec3 axis{};       // unit, assembly frame
    double angle = 0;  // rad
    friend bool operator==(const RotationKick&, const RotationKick&) = default;
};

struct Pose {
    Vec3 translation{};
    Quat rotation = kIdentityRotation;  // unit
    friend bool operator==(const Pose&, const Pose&) = default;
};

// One solve's view of the solver: the free components' columns and the borrowed maps. The maps
// must outlive the problem.
struct AssemblyProblem {
    std::optional<DragTarget> drag;
    std::vector<LayoutEntry> layout;
    const ComponentMap* components = nullptr;
    const MateMap* mates = nullptr;
    std::uint64_t parameter_count = 0;
    SolverAlgebra algebra = SolverAlgebra::Automatic;

    // Worked out once when the problem is built, so that a Jacobian column evaluates only what
    // the perturbed component can change: the first residual row of every mate in mate-map order
    // (plus one entry past the last mate row), and per layout entry the positions (in mate-map
    // order) of the mates that name its component.
    std::vector<std::uint64_t> mate_first_row;
    std::vector<std::vector<std::uint32_t>> touching_mates;
    // The relations in mate-map order, so a position in `touching_mates` reaches its relation.
    std::vector<const SolverMate*> mate_list;
};

AssemblyProblem build_assembly_problem(const ComponentMap& components, const MateMap& mates);

// Whether the problem's steps and rank analysis run on sparse matrices.
bool uses_sparse_algebra(const AssemblyProblem& problem);

// A full copy of the problem's component map with every free component's pose read from x.
ComponentMap apply_parameters(const AssemblyProblem& problem, const ParameterVector& x);
// The same written over `out`, a map made by apply_parameters for this problem (or a copy of its
// components): only the free components' poses are set, so that a loop of trials copies no map.
void apply_parameters_to(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& out);
// The stored poses of the free components, in layout order.
ParameterVector initial_parameters(const AssemblyProblem& problem);
Pose pose_at_column(const ParameterVector& x, std::uint64_t column);
// p := -p / |p|² for every free component with |p|² > 1 (the same rotation, shorter parameters).
void normalize_mrp_shadow(std::span<const LayoutEntry> layout, ParameterVector& x);

Vec3 rotation_vector_derivative(const Vec3& p, double epsilon, const Quat& q, const Vec3& direction);
ComponentFrame component_frame(const ParameterVector& x, std::uint64_t column, const ComponentAnchor& anchor,
                               double factor);

// Natural coordinates: see the header comment. Entries of columns without a frame pass through.
Eigen::VectorXd natural_to_parameter_step(std::span<const ComponentFrame> frames, const Eigen::VectorXd& v);
Matrix jacobian_to_natural(std::span<const ComponentFrame> frames, const Matrix& jacobian);
// The same on a sparse Jacobian: each frame's six columns are recombined among themselves, so the
// pattern of rows per component stays (exact zeros are dropped).
SparseMatrix jacobian_to_natural(std::span<const ComponentFrame> frames, const SparseMatrix& jacobian);
// The natural step leading from x2 to x1 (zero outside the frames' columns).
Eigen::VectorXd pose_difference(std::span<const ComponentFrame> frames, const ParameterVector& x1,
                                const ParameterVector& x2);

// Every mate's rows in mate-map order (branch `Automatic`, reference = `components`), then, when
// asked and the problem has a drag target on a registered component, three rows
// 1e-5 × (dragged translation − target).
ResidualVector assembly_residual_vector(const AssemblyProblem& problem, const ComponentMap& components,
                                        bool include_drag_rows);
// The same with one branch per mate (mate-map order) and a reference map.
ResidualVector assembly_residual_vector(const AssemblyProblem& problem, const ComponentMap& components,
                                        bool include_drag_rows, const ComponentMap& reference,
                                        std::span<const LimitBranch> branches);
// Sum of squared mate rows at x plus 0.001 × |x[c..c+3] − target|², the poses written over
// `scratch` (see apply_parameters_to).
double assembly_cost(const AssemblyProblem& problem, std::uint64_t drag_column, const Vec3& target,
                     const ParameterVector& x, ComponentMap& scratch);

// Whether a relation's rows are 0 whatever the poses under `branch`: a distance limit switched
// off. Differencing such a relation gives exact zeros (for a finite step), so it is skipped.
bool rows_stay_zero(const SolverMate& mate, LimitBranch branch);

// Forward differences, h = max(|x_j|, 1) × 1e-7, the base poses as reference for every column.
// Only the rows of the mates naming the perturbed component (and the drag rows of the dragged
// one) are evaluated, and of those not the ones that stay zero; the others' differences are
// exactly zero anyway.
Matrix finite_difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x, bool include_drag_rows,
                                  std::span<const LimitBranch> branches);
// With the drag rows and the branches taken at x.
Matrix assembly_jacobian(const AssemblyProblem& problem, const ParameterVector& x);
// The same two as sparse matrices of the very same numbers, built from the touching relations'
// rows alone; exact zeros are not stored.
SparseMatrix sparse_finite_difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x,
                                               bool include_drag_rows, std::span<const LimitBranch> branches);
// What the Jacobians of one drag keep of one another: each relation's differences with what they
// were taken from. A relation's differences are a function of the relation, its limit branch and
// the components it names (their poses and entities) alone, so a relation found with all of
// these as they were has the same numbers, and they are taken over instead of evaluated again:
// along a drag most components stand still from one step to the next. "As they were": the same
// relation, branch and entities, and poses within 1e-12 of their size (the rounding a step's
// correction leaves on a component it does not move), far inside the differences' own error.
struct JacobianMemo {
    struct Component {
        SolverComponent state;
        std::uint64_t version = 0;  // raised whenever the state changes
    };
    struct Relation {
        SolverMate mate;
        LimitBranch branch = LimitBranch::Automatic;
        std::vector<std::pair<ids::ComponentId, std::uint64_t>> versions;  // of the named components
        std::uint64_t stamp = 0;  // raised whenever the relation's inputs change
        // Per free named component: its six columns' differences, column after column, current
        // while their stamp is the relation's.
        struct Columns {
            ids::ComponentId component;
            std::uint64_t stamp = 0;
            std::vector<double> values;
        };
        std::vector<Columns> columns;
    };
    std::map<ids::ComponentId, Component> components;
    std::map<MateId, Relation> relations;
    std::uint64_t evaluated = 0, taken_over = 0;  // blocks of six columns of one relation
};

// The relation rows' Jacobian (no drag rows) from poses already applied: `components` holds the
// poses of x and `rows` the residual rows there under `branches`, as assembly_residual_vector
// gives them with `components` as its own reference. The same numbers, without evaluating those
// rows again; with `memo`, without differencing again the relations whose inputs stand as they
// stood when it last saw them.
SparseMatrix sparse_finite_difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x,
                                               const ComponentMap& components, const ResidualVector& rows,
                                               std::span<const LimitBranch> branches, JacobianMemo* memo = nullptr);
SparseMatrix sparse_assembly_jacobian(const AssemblyProblem& problem, const ParameterVector& x);

// Zeroes the step of every free component whose six Jacobian columns are all exactly zero.
void zero_untouched_components(std::span<const LayoutEntry> layout, const Matrix& jacobian, Eigen::VectorXd& step);
void zero_untouched_components(std::span<const LayoutEntry> layout, const SparseMatrix& jacobian,
                               Eigen::VectorXd& step);
// Turns the kick's component about the axis through its pivot; a component without a layout
// entry is left as it is.
void rotate_component_about_axis(const AssemblyProblem& problem, ParameterVector& x, const RotationKick& kick);

// The mate owning each residual row, in row order.
std::vector<MateId> mate_row_owners(const MateMap& mates);
// The rows that count as equations at x (ascending): a limit row only while it is in contact
// (on both sides, or on either when `count_single_contacts`).
std::vector<std::uint64_t> active_rows(const AssemblyProblem& problem, const ParameterVector& x,
                                       bool count_single_contacts);

// The limit branch of every mate at these poses (`Automatic` where a mate has none).
std::vector<LimitBranch> mate_branch_choices(const ComponentMap& components, const MateMap& mates, bool snap);

// ---- anchors -----------------------------------------------------------------------------------------

// The anchor point of entry `index` of the list `kind` names (0 points, 1 axes, 2 planes,
// 3 cylinders, 4 slots), in the component's frame.
Vec3 entity_anchor_point(const SolverComponent& component, std::uint32_t kind, std::uint64_t index);
std::vector<Vec3> mate_anchor_points(const SolverComponent& component, const std::set<TypedEntityRef>& entities);
ComponentAnchor component_anchor(std::span<const Vec3> points);
ComponentAnchor component_geometry_anchor(const SolverComponent& component);
// Every entity's anchor point and every slot's far end, mapped to assembly coordinates; the
// translation alone for a component without geometry.
std::vector<Vec3> component_world_anchor_points(const SolverComponent& component);
std::vector<ComponentAnchor> component_mate_anchors(std::span<const LayoutEntry> entries,
                                                    const ComponentMap& components,
                                                    const std::set<TypedEntityRef>& entities);
// As above from all the geometry; the `excluded` component's centroid is its origin.
std::vector<ComponentAnchor> component_geometry_anchors(std::span<const LayoutEntry> entries,
                                                        const ComponentMap& components,
                                                        const ids::ComponentId& excluded);
// Whether a world anchor point of the component is not finite or lies outside the closed box.
bool component_outside_box(const ComponentMap& components, const Vec3& lo, const Vec3& hi,
                           const ids::ComponentId& component);

// ---- collections -------------------------------------------------------------------------------------

// One frame per position below min(len(layout), len(anchors)).
std::vector<ComponentFrame> component_frames(std::span<const LayoutEntry> layout,
                                             std::span<const ComponentAnchor> anchors, const ParameterVector& x,
                                             double factor);
// Start i: the stored poses turned by kick min(i, len(G) − 1) of every group G, in group order.
std::vector<ParameterVector> retry_start_vectors(const AssemblyProblem& problem,
                                                 std::span<const std::vector<RotationKick>> groups, std::uint64_t first,
                                                 std::uint64_t last);
std::vector<MateId> select_row_owners(std::span<const MateId> owners, std::span<const std::uint64_t> rows);
std::vector<ids::ComponentId> components_leaving_bounds(std::span<const LayoutEntry> entries,
                                                        const ComponentMap& components, const Vec3& lo, const Vec3& hi);
std::vector<MateId> select_mate_keys(const MateMap& mates, std::span<const ids::ComponentId> ids);
std::vector<Vec3> finite_world_points(const ComponentMap& components);

// ---- linear algebra ----------------------------------------------------------------------------------

// A singular value decomposition: values largest first; `u` (rows × s) and `v_t` (s × cols)
// present exactly when asked for and the decomposition succeeded.
struct SingularValueDecomposition {
    Eigen::VectorXd singular_values;
    std::optional<Matrix> u;
    std::optional<Matrix> v_t;
};
// Of a non-empty matrix. A matrix with a non-finite entry gives the values without factors.
SingularValueDecomposition singular_value_decomposition(const Matrix& m, bool want_u, bool want_v);

// Indices sorted stably by value, largest first, under the IEEE total order.
std::vector<std::uint64_t> singular_value_order(const Eigen::VectorXd& singular_values);
// Per free component the number of eigenvalues above 1e-10 of I − Σ w_i w_iᵀ over the first k
// singular directions (w_i: v_i on the component's six columns). Empty without `v_t`.
std::map<ids::ComponentId, std::uint64_t> remaining_dof_per_component(std::span<const LayoutEntry> layout,
                                                                      const SingularValueDecomposition& svd,
                                                                      std::uint64_t k);
// Per row in [first, last): 1 when the row has a non-zero (or NaN) entry in a translation column
// of a free component, else w.
std::vector<double> jacobian_row_weights(const AssemblyProblem& problem, const Matrix& jacobian, std::uint64_t first,
                                         std::uint64_t last, double w);
std::vector<double> jacobian_row_weights(const AssemblyProblem& problem, const SparseMatrix& jacobian,
                                         std::uint64_t first, std::uint64_t last, double w);

}  // namespace cad::solver
