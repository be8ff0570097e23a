// The solver's two algebras give the same answers. The sparse Jacobians hold exactly the dense
// ones' numbers (forward differences with and without drag rows, natural coordinates, row
// weights, the untouched-component test), and whole solves of the solve loop's scenarios run
// with dense and with sparse algebra forced agree on status, blamed relations, limits, freedoms
// and poses: plain, redundant, inconsistent and thrown outcomes, kicked starts, limits resting on
// one side, drags along a slide and against a stop, and a chain of links dragged by its tip.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assembly/assembly_solver.h"
#include "assembly/solver_steps.h"
#include "solver_test_support.h"
#include "support/special_values.h"

namespace cad::solver {
namespace {

using test::deg;
using test::quat_about;
using test::set_pose;

using cad::test::kNaN;

SolverComponent fixed_component() {
    SolverComponent c = new_solver_component();
    c.fixed = true;
    return c;
}

MateSide plane_side(const SolverEntityRef& ref) { return {MateSideKind::Plane, ref}; }
MateSide point_side(const SolverEntityRef& ref) { return {MateSideKind::Point, ref}; }

Matrix to_dense(const SparseMatrix& m) { return Matrix(m); }

// A free part whose face lies on a fixed face and whose point keeps its distance to a fixed wall, with a
// second part joined to it by a concentric pair and a slack distance limit: rows that read one and
// two components, a limit branch and, with `nan`, a row that is not a number.
struct Linkage {
    ComponentMap components;
    MateMap mates;
    ids::ComponentId first, second;

    explicit Linkage(bool nan = false) {
        SolverComponent base = fixed_component();
        const SolverEntityRef floor = add_plane(base, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef wall = add_plane(base, {0, 0, 0}, {1, 0, 0});
        SolverComponent a = new_solver_component();
        const SolverEntityRef a_face = add_plane(a, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef a_point = add_point(a, {nan ? kNaN : 3.0, 1, 0});
        const SolverEntityRef a_axis = add_axis(a, {10, 0, 0}, {0, 0, 1});
        const SolverEntityRef a_top = add_plane(a, {10, 0, 1}, {0, 0, 1});
        SolverComponent b = new_solver_component();
        const SolverEntityRef b_axis = add_axis(b, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef b_face = add_plane(b, {0, 0, 0}, {0, 0, 1});
        set_pose(a, quat_about({0.2, 0.1, 1}, deg(15)), {1, -2, 0.5});
        set_pose(b, quat_about({0.3, -0.4, 1}, deg(50)), {12, 1, 2.5});
        first = a.id;
        second = b.id;
        mates.emplace(new_mate_id(), mates::Distance{plane_side(floor), plane_side(a_face), 0.0});
        mates.emplace(new_mate_id(), mates::Distance{plane_side(wall), point_side(a_point), 2.0});
        mates.emplace(new_mate_id(), mates::Coaxial{a_axis, b_axis});
        mates.emplace(new_mate_id(), mates::DistanceLimits{plane_side(a_top), plane_side(b_face), -1.0, 1.0});
        for (SolverComponent* c : {&base, &a, &b}) components.emplace(c->id, *c);
    }
};

TEST(SolverAlgebraJacobians, SparseHoldsTheDenseNumbers) {
    for (const bool nan : {false, true}) {
        SCOPED_TRACE(nan ? "a row that is not a number" : "finite rows");
        const Linkage f(nan);
        AssemblyProblem problem = build_assembly_problem(f.components, f.mates);
        problem.drag = DragTarget{f.second, {20, 5, 1}};
        const ParameterVector x = initial_parameters(problem);
        const std::vector<LimitBranch> branches = mate_branch_choices(f.components, f.mates, false);
        const std::vector<ComponentAnchor> anchors{{{3, 1, 0}, 2}, {{0, 0, 0}, 1}};
        const std::vector<ComponentFrame> frames = component_frames(problem.layout, anchors, x, 100);

        const auto same = [](const Matrix& sparse, const Matrix& dense) {
            ASSERT_EQ(sparse.rows(), dense.rows());
            ASSERT_EQ(sparse.cols(), dense.cols());
            for (Eigen::Index i = 0; i < dense.rows(); ++i)
                for (Eigen::Index j = 0; j < dense.cols(); ++j) {
                    if (std::isnan(dense(i, j))) EXPECT_TRUE(std::isnan(sparse(i, j))) << i << " " << j;
                    else EXPECT_EQ(sparse(i, j), dense(i, j)) << i << " " << j;
                }
        };
        for (const bool drag_rows : {false, true}) {
            const Matrix dense = finite_difference_jacobian(problem, x, drag_rows, branches);
            const SparseMatrix sparse = sparse_finite_difference_jacobian(problem, x, drag_rows, branches);
            same(to_dense(sparse), dense);
            same(to_dense(jacobian_to_natural(frames, sparse)), jacobian_to_natural(frames, dense));
            EXPECT_EQ(jacobian_row_weights(problem, sparse, 0, sparse.rows(), 7.5),
                      jacobian_row_weights(problem, dense, 0, dense.rows(), 7.5));
        }
        same(to_dense(sparse_assembly_jacobian(problem, x)), assembly_jacobian(problem, x));
        if (!nan) {
            // Exact zeros are never stored: the pattern is that of the touching relations.
            const SparseMatrix sparse = sparse_assembly_jacobian(problem, x);
            for (Eigen::Index j = 0; j < sparse.outerSize(); ++j)
                for (SparseMatrix::InnerIterator it(sparse, j); it; ++it) EXPECT_NE(it.value(), 0.0);
        }
    }
}

TEST(SolverAlgebraJacobians, UntouchedComponentsAreFoundAlike) {
    // The second part is named by no relation; its step is zeroed on both paths, the first's kept.
    ComponentMap components;
    MateMap mates;
    SolverComponent base = fixed_component();
    const SolverEntityRef target = add_point(base, {1, 2, 3});
    SolverComponent a = new_solver_component();
    const SolverEntityRef on = add_point(a, {0, 0, 0});
    SolverComponent idle = new_solver_component();
    for (SolverComponent* c : {&base, &a, &idle}) components.emplace(c->id, *c);
    mates.emplace(new_mate_id(), mates::PointCoincident{target, on});
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    const ParameterVector x = initial_parameters(problem);
    const Eigen::VectorXd ones = Eigen::VectorXd::Ones(12);
    Eigen::VectorXd dense_step = ones, sparse_step = ones;
    zero_untouched_components(problem.layout, assembly_jacobian(problem, x), dense_step);
    zero_untouched_components(problem.layout, sparse_assembly_jacobian(problem, x), sparse_step);
    EXPECT_EQ(sparse_step, dense_step);
    EXPECT_EQ(dense_step.squaredNorm(), 6.0);
}

TEST(SolverAlgebraChoice, AutomaticGoesSparseAboveTheLimit) {
    struct Case {
        SolverAlgebra algebra;
        std::uint64_t parameters;
        bool sparse;
    };
    const Case cases[] = {
        {SolverAlgebra::Dense, 600, false},
        {SolverAlgebra::Sparse, 6, true},
        {SolverAlgebra::Automatic, kDenseAlgebraParameterLimit, false},
        {SolverAlgebra::Automatic, kDenseAlgebraParameterLimit + 6, true},
    };
    for (const Case& c : cases) {
        AssemblyProblem problem;
        problem.algebra = c.algebra;
        problem.parameter_count = c.parameters;
        EXPECT_EQ(uses_sparse_algebra(problem), c.sparse) << c.parameters;
    }
}

// ---- whole solves --------------------------------------------------------------------------------

struct Scenario {
    std::string name;
    AssemblySolver solver;
    std::optional<DragTarget> drag;
    // How far the two algebras' poses may part. A drag through a chain's freedoms follows a path
    // of sixty line-searched steps that no relation pins down, so the steps' rounding (about 1e-9
    // of a step on either algebra) adds up along it; everything else ends where the relations and
    // the least motion put it.
    double pose_tolerance = 1e-9;
    // A linkage pulled by its tip has many poses that put the tip's origin on the target; the two
    // paths' rounding picks among them differently, so only that origin is compared.
    bool only_dragged_pose = false;
};

// The three standard planes through a component's origin: front (z), top (y), right (x).
struct OriginPlanes {
    SolverEntityRef front, top, right;
};
OriginPlanes add_origin_planes(SolverComponent& c) {
    return {add_plane(c, {0, 0, 0}, {0, 0, 1}), add_plane(c, {0, 0, 0}, {0, 1, 0}), add_plane(c, {0, 0, 0}, {1, 0, 0})};
}

Scenario origin_mates() {
    Scenario s{"origin mates, grouped", {}, {}};
    SolverComponent origin = fixed_component();
    const OriginPlanes o = add_origin_planes(origin);
    SolverComponent part = new_solver_component();
    const OriginPlanes p = add_origin_planes(part);
    set_pose(part, quat_about({0, 0, 1}, deg(20)), {5, -3, 7});
    add_solver_component(s.solver, origin);
    add_solver_component(s.solver, part);
    const std::pair<SolverEntityRef, SolverEntityRef> coincident[] = {
        {o.front, p.front}, {o.top, p.top}, {o.right, p.right}};
    for (const auto& [a, b] : coincident) {
        const MateId group = new_mate_id();
        add_solver_mate(s.solver, mates::Angle{plane_side(a), plane_side(b), 0.0}, group);
        add_solver_mate(s.solver, mates::Distance{plane_side(a), plane_side(b), 0.0}, group);
    }
    return s;
}

// A fixed block with a hole and a pin; `extra` adds the relations between their faces.
Scenario pin_in_hole(std::string name, int extra, bool one_group) {
    Scenario s{std::move(name), {}, {}};
    SolverComponent block = fixed_component();
    const SolverEntityRef hole_axis = add_axis(block, {10, 0, 0}, {0, 0, 1});
    const SolverEntityRef hole_face = add_plane(block, {10, 0, 0}, {0, 0, 1});
    SolverComponent pin = new_solver_component();
    const SolverEntityRef pin_axis = add_axis(pin, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef pin_face = add_plane(pin, {0, 0, 0}, {0, 0, 1});
    set_pose(pin, quat_about({1, 0, 0}, deg(10)), {11, 2, 5});
    add_solver_component(s.solver, block);
    add_solver_component(s.solver, pin);
    add_solver_mate(s.solver, mates::Coaxial{hole_axis, pin_axis});
    const std::optional<MateId> group = one_group ? std::optional{new_mate_id()} : std::nullopt;
    const MateSide hole = plane_side(hole_face), face = plane_side(pin_face);
    if (extra >= 1) add_solver_mate(s.solver, mates::Distance{hole, face, 2.0}, group);
    if (extra == 2) add_solver_mate(s.solver, mates::Distance{hole, face, 2.0}, group);
    if (extra == 3) add_solver_mate(s.solver, mates::Parallel{hole, face}, group);
    if (extra == 4) add_solver_mate(s.solver, mates::Distance{hole, face, 7.0}, group);
    return s;
}

Scenario unreachable_point(std::string name, const Vec3& point) {
    Scenario s{std::move(name), {}, {}};
    SolverComponent base = fixed_component();
    const SolverEntityRef face = add_plane(base, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef target = add_point(base, point);
    SolverComponent part = new_solver_component();
    const SolverEntityRef part_face = add_plane(part, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef part_point = add_point(part, {0, 0, 0});
    add_solver_component(s.solver, base);
    add_solver_component(s.solver, part);
    add_solver_mate(s.solver, mates::Distance{plane_side(face), plane_side(part_face), 5.0});
    add_solver_mate(s.solver, mates::PointCoincident{target, part_point});
    return s;
}

Scenario far_intersection() {
    Scenario s{"axis in two planes meeting far away", {}, {}};
    SolverComponent b = fixed_component();
    const SolverEntityRef floor = add_plane(b, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef tilted = add_plane(b, {0, 0, 1}, {1e-3, 0, 1});
    SolverComponent p = new_solver_component();
    const SolverEntityRef axis = add_axis(p, {0, 0, 0}, {0, 1, 0});
    add_solver_component(s.solver, b);
    add_solver_component(s.solver, p);
    add_solver_mate(s.solver, mates::AxisInPlane{axis, floor});
    add_solver_mate(s.solver, mates::AxisInPlane{axis, tilted});
    return s;
}

Scenario stuck_angle(std::string name, std::optional<double> angle, std::optional<double> min,
                     std::optional<double> max) {
    Scenario s{std::move(name), {}, {}};
    SolverComponent a = new_solver_component();
    SolverComponent b = new_solver_component();
    const SolverEntityRef fa = add_plane(a, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef fb = add_plane(b, {0, 0, 0}, {0, 0, 1});
    b.translation = {20, 0, 0};
    add_solver_component(s.solver, a);
    add_solver_component(s.solver, b);
    if (angle) add_solver_mate(s.solver, mates::Angle{plane_side(fa), plane_side(fb), *angle});
    else add_solver_mate(s.solver, mates::AngleLimits{plane_side(fa), plane_side(fb), min, max});
    return s;
}

Scenario slide_drag() {
    Scenario s{"drag along a slide", {}, {}};
    SolverComponent rail = fixed_component();
    const SolverEntityRef rail_axis = add_axis(rail, {0, 0, 0}, {1, 0, 0});
    SolverComponent slider = new_solver_component();
    const SolverEntityRef slider_axis = add_axis(slider, {0, 0, 0}, {1, 0, 0});
    add_solver_component(s.solver, rail);
    const ids::ComponentId id = add_solver_component(s.solver, slider);
    add_solver_mate(s.solver, mates::Coaxial{rail_axis, slider_axis});
    s.drag = DragTarget{id, {50, 10, 0}};
    return s;
}

Scenario stop_drag() {
    Scenario s{"drag against a stop", {}, {}};
    SolverComponent base = fixed_component();
    const SolverEntityRef rail = add_axis(base, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef end = add_plane(base, {0, 0, 0}, {1, 0, 0});
    SolverComponent slider = new_solver_component();
    const SolverEntityRef bore = add_axis(slider, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef tip = add_point(slider, {0, 0, 0});
    slider.translation = {5, 0, 0};
    add_solver_component(s.solver, base);
    const ids::ComponentId id = add_solver_component(s.solver, slider);
    add_solver_mate(s.solver, mates::Coaxial{rail, bore});
    add_solver_mate(s.solver, mates::DistanceLimits{plane_side(end), point_side(tip), 0.0, 10.0});
    s.drag = DragTarget{id, {20, 3, 0}};
    return s;
}

// A chain of links each joined to the one before by a concentric pair, a face distance and a
// third relation: an angle about the axis (`slack` false), or a slack distance limit that leaves
// the joint its turn. The links start a little off; with `drag` the tip is pulled sideways.
Scenario chain(std::string name, int links, bool slack, bool drag) {
    Scenario s{std::move(name), {}, {}};
    std::vector<SolverComponent> parts;
    for (int i = 0; i <= links; ++i) {
        SolverComponent c = new_solver_component();
        c.fixed = i == 0;
        parts.push_back(c);
    }
    for (int i = 1; i <= links; ++i) {
        SolverComponent& p = parts[static_cast<std::size_t>(i - 1)];
        SolverComponent& c = parts[static_cast<std::size_t>(i)];
        const SolverEntityRef pa = add_axis(p, {20, 0, 0}, {0, 0, 1});
        const SolverEntityRef ca = add_axis(c, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef pf = add_plane(p, {20, 0, 0}, {0, 0, 1});
        const SolverEntityRef cf = add_plane(c, {0, 0, 0}, {0, 0, 1});
        add_solver_mate(s.solver, mates::Coaxial{pa, ca});
        add_solver_mate(s.solver, mates::Distance{plane_side(pf), plane_side(cf), 0.0});
        if (slack) {
            add_solver_mate(s.solver, mates::DistanceLimits{plane_side(pf), plane_side(cf), -1.0, 1.0});
        } else {
            const SolverEntityRef ps = add_plane(p, {20, 0, 0}, {1, 0, 0});
            const SolverEntityRef cs = add_plane(c, {0, 0, 0}, {1, 0, 0});
            add_solver_mate(s.solver, mates::Angle{plane_side(ps), plane_side(cs), deg(30)});
        }
    }
    for (int i = 0; i <= links; ++i) {
        SolverComponent& c = parts[static_cast<std::size_t>(i)];
        const double k = static_cast<double>(i);
        if (!c.fixed)
            set_pose(c,
                     quat_about({0.1 * std::sin(k), 0.1 * std::cos(k), 1}, slack ? 0.0 : deg(30 * k + 3 * std::sin(k))),
                     {20 * k + 0.3 * std::sin(2 * k), slack ? 0.0 : 0.4 * std::cos(k), 0.2 * std::sin(k)});
        add_solver_component(s.solver, c);
    }
    if (drag) {
        s.drag = DragTarget{parts.back().id, parts.back().translation + Vec3{-3, 5, 0}};
        s.only_dragged_pose = slack;
        s.pose_tolerance = slack ? 1e-6 : 1e-3;
    }
    return s;
}

// A stack of blocks too tall for the rank analysis' dense blocks, each seated on the one below
// as a user seats it: its bottom on the other's top and their right faces flush, each a
// coincident mate made of a parallel condition and a zero distance. Every block keeps its slide
// along Y. The kinds add what a user adds to such a stack.
enum class StackKind : std::uint8_t { Seated, SeatRepeated, SlideLimits, TopHeld, Conflicting };

Scenario block_stack(std::string name, StackKind kind, bool drag = false) {
    constexpr int kBlocks = 14;
    Scenario s{std::move(name), {}, {}};
    SolverComponent ground = fixed_component();
    const SolverEntityRef ground_top = add_plane(ground, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef ground_right = add_plane(ground, {10, 0, 0}, {1, 0, 0});
    const SolverEntityRef ground_front = add_plane(ground, {0, 0, 0}, {0, 1, 0});
    add_solver_component(s.solver, ground);
    SolverEntityRef below_top = ground_top, below_right = ground_right, front{};
    ids::ComponentId top_block;
    Vec3 top_at{};
    const auto coincident = [&](const SolverEntityRef& a, const SolverEntityRef& b) {
        const MateId group = new_mate_id();
        add_solver_mate(s.solver, mates::Parallel{plane_side(a), plane_side(b)}, group);
        add_solver_mate(s.solver, mates::Distance{plane_side(a), plane_side(b), 0.0}, group);
    };
    for (int i = 0; i < kBlocks; ++i) {
        SolverComponent block = new_solver_component();
        const SolverEntityRef bottom = add_plane(block, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef top = add_plane(block, {0, 0, 5}, {0, 0, 1});
        const SolverEntityRef right = add_plane(block, {10, 0, 0}, {1, 0, 0});
        front = add_plane(block, {0, 0, 0}, {0, 1, 0});
        const double k = static_cast<double>(i);
        set_pose(block, quat_about({0.3, 0.2, 1}, deg(2 * std::sin(k))),
                 {0.3 * std::cos(k), 2 * std::sin(k), 5 * k + 0.2 * std::sin(2 * k)});
        top_block = add_solver_component(s.solver, block);
        top_at = block.translation;
        coincident(below_top, bottom);
        coincident(below_right, right);
        if (kind == StackKind::SeatRepeated && i == 6) coincident(below_top, bottom);
        if (kind == StackKind::SlideLimits)
            add_solver_mate(s.solver, mates::DistanceLimits{plane_side(ground_front), plane_side(front), -20.0, 20.0});
        below_top = top;
        below_right = right;
    }
    if (kind == StackKind::TopHeld || kind == StackKind::Conflicting)
        add_solver_mate(s.solver, mates::Distance{plane_side(ground_front), plane_side(front), 3.0});
    if (kind == StackKind::Conflicting)
        add_solver_mate(s.solver, mates::Distance{plane_side(ground_front), plane_side(front), 7.0});
    // Fourteen blocks settle through one another: the steps' rounding on either algebra moves
    // the upper ones by about 1e-9 mm.
    s.pose_tolerance = 1e-8;
    // Along the slide and off it: the part the slides cannot follow is left to the pull, whose
    // path through the tilted slides' freedoms parts the two algebras' poses by a few thousandths
    // of a millimetre, as a chain's does.
    if (drag) {
        s.drag = DragTarget{top_block, top_at + Vec3{1, 6, 0.5}};
        s.pose_tolerance = 1e-2;
    }
    return s;
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    out.push_back(origin_mates());
    out.push_back(pin_in_hole("pin in a hole", 1, false));
    out.push_back(pin_in_hole("two identical distances", 2, false));
    out.push_back(pin_in_hole("two identical distances, one mate", 2, true));
    out.push_back(pin_in_hole("a parallel repeating the concentric", 3, false));
    out.push_back(pin_in_hole("no face relation", 0, false));
    out.push_back(unreachable_point("contradicting distances", {0, 0, 7.5}));
    out.push_back(unreachable_point("a point that is not a number", {kNaN, 0, 5}));
    out.push_back(far_intersection());
    out.push_back(stuck_angle("angle of 90 stuck parallel", deg(90), {}, {}));
    out.push_back(stuck_angle("limits 30 to 90 stuck parallel", {}, deg(30), deg(90)));
    out.push_back(stuck_angle("limits -10 to 90, already inside", {}, deg(-10), deg(90)));
    out.push_back(slide_drag());
    out.push_back(stop_drag());
    out.push_back(chain("a chain of six links from perturbed poses", 6, false, false));
    out.push_back(chain("a chain of six slack links dragged by the tip", 6, true, true));
    // Beyond the dense blocks: the sparse factorisation decides the rank, its bounds or the
    // singular values settling it.
    out.push_back(block_stack("a stack of seated blocks", StackKind::Seated));
    out.push_back(block_stack("a stack with one seat made twice", StackKind::SeatRepeated));
    out.push_back(block_stack("a stack whose slides have slack limits", StackKind::SlideLimits));
    out.push_back(block_stack("a stack whose top is held along its slide", StackKind::TopHeld));
    out.push_back(block_stack("a stack whose top is held at two places", StackKind::Conflicting));
    out.push_back(chain("a chain of fourteen links from perturbed poses", 14, false, false));
    // Dragged: the sparse steps take each seat's dependent direction rows out of the
    // pseudo-inverse, which the dense decomposition leaves to its cut-off.
    out.push_back(block_stack("a stack dragged by its top", StackKind::Seated, true));
    out.push_back(block_stack("a stack with one seat made twice dragged by its top", StackKind::SeatRepeated, true));
    {
        Scenario s{"no mates", {}, {}};
        SolverComponent c = new_solver_component();
        set_pose(c, quat_about({1, 0, 0}, deg(10)), {4, 5, 6});
        add_solver_component(s.solver, c);
        out.push_back(std::move(s));
    }
    return out;
}

AssemblySolveResult solve_with(Scenario& s, SolverAlgebra algebra) {
    s.solver.algebra = algebra;
    return s.drag ? run_assembly_solver_with_drag(s.solver, *s.drag) : run_assembly_solver(s.solver);
}

TEST(SolverAlgebraSolves, DenseAndSparseAgree) {
    for (Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        const AssemblySolveResult dense = solve_with(s, SolverAlgebra::Dense);
        const AssemblySolveResult sparse = solve_with(s, SolverAlgebra::Sparse);
        EXPECT_EQ(sparse.status, dense.status);
        EXPECT_EQ(sparse.flagged_mates, dense.flagged_mates);
        EXPECT_EQ(sparse.at_limit_mates, dense.at_limit_mates);
        EXPECT_EQ(sparse.limit_states, dense.limit_states);
        EXPECT_EQ(sparse.thrown_components, dense.thrown_components);
        EXPECT_EQ(sparse.remaining_dof, dense.remaining_dof);
        EXPECT_EQ(sparse.component_dof, dense.component_dof);
        EXPECT_EQ(std::isfinite(sparse.residual_norm) && sparse.residual_norm <= 1e-5,
                  std::isfinite(dense.residual_norm) && dense.residual_norm <= 1e-5);
        ASSERT_EQ(sparse.components.size(), dense.components.size());
        for (const auto& [id, d] : dense.components) {
            if (s.only_dragged_pose && id != s.drag->component) continue;
            const SolverComponent& p = sparse.components.at(id);
            // Through a point off the origin, so that a rotation and its shadow parameters agree.
            const Vec3 points[][2] = {{p.translation, d.translation},
                                      {component_point_to_world(p, {1, 1, 1}), component_point_to_world(d, {1, 1, 1})}};
            for (const auto& [got, want] : std::span(points).first(s.only_dragged_pose ? 1 : 2)) {
                for (int k = 0; k < 3; ++k) {
                    if (!std::isfinite(want[k])) continue;  // a pose made of NaN on both paths
                    EXPECT_NEAR(got[k], want[k], s.pose_tolerance) << k;
                }
            }
        }
    }
}

TEST(SolverAlgebraSolves, StacksKeepTheFreedomsAUserCounts) {
    // What the status shows on either algebra: one slide per block, one fewer with the top held;
    // the seat made twice flags both of its mates; two holds of the top conflict.
    struct Case {
        StackKind kind;
        AssemblySolveStatus status;
        std::size_t flagged;
    };
    const Case cases[] = {
        {StackKind::Seated, solve_status::UnderConstrained{14}, 0},
        {StackKind::SeatRepeated, solve_status::OverConstrained{}, 4},
        {StackKind::SlideLimits, solve_status::UnderConstrained{14}, 0},
        {StackKind::TopHeld, solve_status::UnderConstrained{13}, 0},
        {StackKind::Conflicting, solve_status::Inconsistent{}, 2},
    };
    for (const Case& c : cases)
        for (const SolverAlgebra algebra : {SolverAlgebra::Dense, SolverAlgebra::Sparse}) {
            Scenario s = block_stack("stack", c.kind);
            SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(algebra));
            const AssemblySolveResult got = solve_with(s, algebra);
            EXPECT_EQ(got.status, c.status);
            EXPECT_EQ(got.flagged_mates.size(), c.flagged);
        }
}

}  // namespace
}  // namespace cad::solver
