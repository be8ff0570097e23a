// The solve loop on small real assemblies: the classification by relation groups (origin mates
// fully constrained, a pin in a hole with one freedom, a duplicated mate or a repeated direction
// blamed alone), the redundancy test itself on a matrix with more rows than columns, the
// inconsistent outcomes (contradicting mates, rows that are not a number, a component thrown far
// away, and a drag target on a fixed component widening the extent that decides it), assemblies
// without free components or without mates, the kicked starts of angle relations stuck parallel,
// an opposite angle from aligned faces, drag mode pulling along a slide, a drag's frames that
// keep their steps' work landing where fresh solves land, limit states, and the same placements
// whatever the ids.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "assembly/assembly_solver.h"
#include "assembly/solve_loop.h"
#include "solver_test_support.h"
#include "support/seeded_ids.h"
#include "support/special_values.h"

namespace cad::solver {
namespace {

using test::deg;
using test::fixed_component;
using test::quat_about;
using test::set_pose;

using cad::test::kNaN;

MateSide plane_side(const SolverEntityRef& ref) { return {MateSideKind::Plane, ref}; }

const SolverComponent& solved(const AssemblySolveResult& result, const ids::ComponentId& id) {
    return result.components.at(id);
}

Vec3 world_normal(const SolverComponent& c, std::size_t plane) {
    return rotate_vector(component_quaternion(c), c.planes[plane].normal);
}

void expect_near(const Vec3& actual, const Vec3& expected, double tol) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tol) << "coordinate " << k;
}

// The three standard planes through a component's origin: front (z), top (y), right (x).
struct OriginPlanes {
    SolverEntityRef front, top, right;
};
OriginPlanes add_origin_planes(SolverComponent& c) {
    return {add_plane(c, {0, 0, 0}, {0, 0, 1}), add_plane(c, {0, 0, 0}, {0, 1, 0}), add_plane(c, {0, 0, 0}, {1, 0, 0})};
}

TEST(SolveLoopClassification, OriginMatesFixAComponentExactly) {
    AssemblySolver solver;
    SolverComponent origin = fixed_component();
    const OriginPlanes o = add_origin_planes(origin);
    SolverComponent part = new_solver_component();
    const OriginPlanes p = add_origin_planes(part);
    set_pose(part, quat_about({0, 0, 1}, deg(20)), {5, -3, 7});
    add_solver_component(solver, origin);
    const ids::ComponentId id = add_solver_component(solver, part);
    // Each aligned coincident becomes a same-sense direction (three rows of rank two) and a zero
    // distance: twelve rows of rank six, and no mate is redundant.
    const std::pair<SolverEntityRef, SolverEntityRef> coincident[] = {
        {o.front, p.front}, {o.top, p.top}, {o.right, p.right}};
    for (const auto& [a, b] : coincident) {
        const MateId group = new_mate_id();
        add_solver_mate(solver, mates::Angle{plane_side(a), plane_side(b), 0.0}, group);
        add_solver_mate(solver, mates::Distance{plane_side(a), plane_side(b), 0.0}, group);
    }

    const AssemblySolveResult result = run_assembly_solver(solver);

    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::FullyConstrained{}});
    EXPECT_TRUE(result.flagged_mates.empty());
    EXPECT_EQ(result.remaining_dof, 0u);
    EXPECT_EQ(result.component_dof, (std::map<ids::ComponentId, std::uint64_t>{{id, 0}}));
    EXPECT_LE(result.residual_norm, 1e-9);
    expect_near(solved(result, id).translation, {0, 0, 0}, 1e-9);
    expect_near(solved(result, id).rotation, {0, 0, 0}, 1e-9);
}

// A fixed block with a hole (axis and top face) and a pin with its axis and shoulder face.
struct PinInHole {
    AssemblySolver solver;
    ids::ComponentId pin;
    SolverEntityRef hole_axis, hole_face, pin_axis, pin_face;

    PinInHole() {
        SolverComponent block = fixed_component();
        hole_axis = add_axis(block, {10, 0, 0}, {0, 0, 1});
        hole_face = add_plane(block, {10, 0, 0}, {0, 0, 1});
        SolverComponent p = new_solver_component();
        pin_axis = add_axis(p, {0, 0, 0}, {0, 0, 1});
        pin_face = add_plane(p, {0, 0, 0}, {0, 0, 1});
        set_pose(p, quat_about({1, 0, 0}, deg(10)), {11, 2, 5});
        add_solver_component(solver, block);
        pin = add_solver_component(solver, p);
    }
};

TEST(SolveLoopClassification, PinInHoleLeavesItsSpin) {
    PinInHole f;
    add_solver_mate(f.solver, mates::Coaxial{f.hole_axis, f.pin_axis}, new_mate_id());
    // The coincident's parallel repeats the concentric's direction rows, but its distance is new.
    const MateId coincident = new_mate_id();
    add_solver_mate(f.solver, mates::Parallel{plane_side(f.hole_face), plane_side(f.pin_face)}, coincident);
    add_solver_mate(f.solver, mates::Distance{plane_side(f.hole_face), plane_side(f.pin_face), 0.0}, coincident);

    const AssemblySolveResult result = run_assembly_solver(f.solver);

    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::UnderConstrained{1}});
    EXPECT_EQ(result.remaining_dof, 1u);
    EXPECT_TRUE(result.flagged_mates.empty());
    EXPECT_EQ(result.component_dof, (std::map<ids::ComponentId, std::uint64_t>{{f.pin, 1}}));
    const SolverComponent& pin = solved(result, f.pin);
    expect_near(pin.translation, {10, 0, 0}, 1e-7);
    expect_near(world_normal(pin, 0), {0, 0, 1}, 1e-7);
}

TEST(SolveLoopClassification, RedundancyIsJudgedPerGroup) {
    // On top of the concentric, two more relations between the faces; `flagged` names them by
    // position (0 or 1), and the concentric itself is never blamed.
    struct Case {
        const char* name;
        bool second_is_parallel;  // else a second copy of the distance
        bool one_group;
        std::vector<int> flagged;
        AssemblySolveStatus status;
    };
    const Case cases[] = {
        {"two identical distances, two mates", false, false, {0, 1}, solve_status::OverConstrained{}},
        {"two identical distances, one mate", false, true, {}, solve_status::UnderConstrained{1}},
        {"a parallel repeating the concentric", true, false, {1}, solve_status::OverConstrained{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinInHole f;
        add_solver_mate(f.solver, mates::Coaxial{f.hole_axis, f.pin_axis});
        const std::optional<MateId> group = c.one_group ? std::optional{new_mate_id()} : std::nullopt;
        const MateSide hole = plane_side(f.hole_face), pin = plane_side(f.pin_face);
        const MateId extra[] = {
            add_solver_mate(f.solver, mates::Distance{hole, pin, 2.0}, group),
            c.second_is_parallel ? add_solver_mate(f.solver, mates::Parallel{hole, pin}, group)
                                 : add_solver_mate(f.solver, mates::Distance{hole, pin, 2.0}, group),
        };
        std::vector<MateId> expected;
        for (const auto& [id, mate] : f.solver.mates)
            for (int position : c.flagged)
                if (extra[position] == id) expected.push_back(id);

        const AssemblySolveResult result = run_assembly_solver(f.solver);

        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.flagged_mates, expected);
        // The free directions are still counted: the pin's spin.
        EXPECT_EQ(result.remaining_dof, 1u);
        EXPECT_EQ(result.component_dof.at(f.pin), 1u);
        expect_near(solved(result, f.pin).translation, {10, 0, 2}, 1e-7);
    }
}

TEST(SolveLoopClassification, RowsAddNoRankOnATallMatrix) {
    // Six rows in three columns: more rows than singular values, so part of the left null space
    // lies outside the thin factor. Row 5 is zero.
    Matrix a(6, 3);
    a << 1, 0, 0,  //
        1, 0, 0,   //
        0, 1, 0,   //
        0, 1, 1,   //
        0, 0, 1,   //
        0, 0, 0;
    const SingularValueDecomposition svd = singular_value_decomposition(a, true, false);
    ASSERT_TRUE(svd.u.has_value());
    Matrix range(6, 0);
    for (Eigen::Index i = 0; i < svd.singular_values.size(); ++i)
        if (svd.singular_values[i] > 1e-7) {
            range.conservativeResize(6, range.cols() + 1);
            range.col(range.cols() - 1) = svd.u->col(i);
        }
    ASSERT_EQ(range.cols(), 3);

    struct Case {
        std::vector<std::uint64_t> rows;
        bool redundant;
    };
    const Case cases[] = {
        {{}, false},     {{0}, true},        {{1}, true}, {{0, 1}, false}, {{2}, true},        {{4}, true},
        {{2, 3}, false}, {{2, 3, 4}, false}, {{5}, true}, {{0, 5}, true},  {{0, 1, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rows));
        EXPECT_EQ(rows_add_no_rank(range, c.rows), c.redundant);
    }
}

TEST(SolveLoopClassification, ADragsFramesTakeTheirClassificationOverWhileItsBasisHolds) {
    // A slider on a rail with a stop 10 along it: frames inside the stop rest on the same rows
    // and branches, and the third takes over the second's findings; the frame against the stop
    // touches the limit, a row more, and is classified anew. Every frame reports what a solve of
    // its own finds.
    AssemblySolver solver;
    SolverComponent base = fixed_component();
    const SolverEntityRef rail = add_axis(base, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef end = add_plane(base, {0, 0, 0}, {1, 0, 0});
    SolverComponent slider = new_solver_component();
    const SolverEntityRef bore = add_axis(slider, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef tip = add_point(slider, {0, 0, 0});
    slider.translation = {5, 0, 0};
    add_solver_component(solver, base);
    const ids::ComponentId id = add_solver_component(solver, slider);
    add_solver_mate(solver, mates::Coaxial{rail, bore});
    add_solver_mate(solver, mates::DistanceLimits{{MateSideKind::Plane, end}, {MateSideKind::Point, tip}, 0.0, 10.0});

    ClassificationMemo memo;
    const struct {
        double x;
        std::uint64_t classified, taken_over;
    } frames[] = {{3, 1, 0}, {6, 1, 1}, {8, 1, 2}, {20, 2, 2}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.x);
        const DragTarget target{id, {frame.x, 2, 0}};
        const AssemblySolveResult got = run_assembly_solver_with_drag(solver, target, &memo);
        const AssemblySolveResult alone = run_assembly_solver_with_drag(solver, target);
        EXPECT_EQ(memo.classified, frame.classified);
        EXPECT_EQ(memo.taken_over, frame.taken_over);
        EXPECT_EQ(got.status, alone.status);
        EXPECT_EQ(got.remaining_dof, alone.remaining_dof);
        EXPECT_EQ(got.component_dof, alone.component_dof);
        EXPECT_EQ(got.flagged_mates, alone.flagged_mates);
        EXPECT_EQ(got.at_limit_mates, alone.at_limit_mates);
        EXPECT_EQ(got.at_limit_mates.size(), frame.x > 10 ? 1u : 0u);
    }
}

TEST(SolveLoopInconsistent, MatesThatCannotHold) {
    struct Case {
        const char* name;
        double far_distance;
        Vec3 point;  // the fixed point the part's origin must meet
    };
    const Case cases[] = {
        {"two distances between the same planes", 10.0, {0, 0, 7.5}},
        {"a point that is not a number", 5.0, {kNaN, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssemblySolver solver;
        SolverComponent base = fixed_component();
        const SolverEntityRef face = add_plane(base, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef target = add_point(base, c.point);
        SolverComponent part = new_solver_component();
        const SolverEntityRef part_face = add_plane(part, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef part_point = add_point(part, {0, 0, 0});
        add_solver_component(solver, base);
        add_solver_component(solver, part);
        const MateId near = add_solver_mate(solver, mates::Distance{plane_side(face), plane_side(part_face), 5.0});
        const MateId far =
            add_solver_mate(solver, mates::Distance{plane_side(face), plane_side(part_face), c.far_distance});
        const MateId meet = add_solver_mate(solver, mates::PointCoincident{target, part_point});

        const AssemblySolveResult result = run_assembly_solver(solver);

        EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::Inconsistent{}});
        EXPECT_FALSE(result.residual_norm <= 1e-5);
        EXPECT_EQ(result.remaining_dof, 0u);
        EXPECT_TRUE(result.component_dof.empty());
        EXPECT_TRUE(result.thrown_components.empty());
        std::vector<MateId> blamed;
        if (std::isnan(c.point[0])) {
            blamed = {meet};
        } else {
            for (const auto& [id, mate] : solver.mates)
                if (id == near || id == far) blamed.push_back(id);
        }
        EXPECT_EQ(result.flagged_mates, blamed);
    }
}

// A part whose axis must lie in two fixed planes that meet a thousand millimetres away.
struct FarIntersection {
    AssemblySolver solver;
    ids::ComponentId base, part;

    FarIntersection() {
        SolverComponent b = fixed_component();
        const SolverEntityRef floor = add_plane(b, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef tilted = add_plane(b, {0, 0, 1}, {1e-3, 0, 1});
        SolverComponent p = new_solver_component();
        const SolverEntityRef axis = add_axis(p, {0, 0, 0}, {0, 1, 0});
        base = add_solver_component(solver, b);
        part = add_solver_component(solver, p);
        add_solver_mate(solver, mates::AxisInPlane{axis, floor});
        add_solver_mate(solver, mates::AxisInPlane{axis, tilted});
    }
};

TEST(SolveLoopInconsistent, ComponentThrownOutOfTheAssembly) {
    FarIntersection f;
    const AssemblySolveResult result = run_assembly_solver(f.solver);

    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::Inconsistent{}});
    EXPECT_LE(result.residual_norm, 1e-5);
    EXPECT_EQ(result.thrown_components, std::vector<ids::ComponentId>{f.part});
    std::vector<MateId> both;
    for (const auto& [id, mate] : f.solver.mates) both.push_back(id);
    EXPECT_EQ(result.flagged_mates, both);
    EXPECT_EQ(result.remaining_dof, 0u);
    EXPECT_TRUE(result.component_dof.empty());
    // The poses of that solution are still returned.
    EXPECT_NEAR(solved(result, f.part).translation[0], 1000, 1e-3);
}

TEST(SolveLoopInconsistent, LongRelationsReachPastTheExtent) {
    // The assembly spans about a millimetre, but the relation itself asks for three metres, so
    // the far solution is no throw.
    for (const bool between_axes : {false, true}) {
        SCOPED_TRACE(between_axes ? "axis distance" : "face distance");
        AssemblySolver solver;
        SolverComponent base = fixed_component();
        SolverComponent part = new_solver_component();
        if (between_axes) {
            const SolverEntityRef a = add_axis(base, {0, 0, 0}, {0, 0, 1});
            const SolverEntityRef b = add_axis(part, {0, 0, 0}, {0, 0, 1});
            part.translation = {1, 0, 0};
            add_solver_mate(solver, mates::AxisDistance{a, b, 3000.0});
        } else {
            const SolverEntityRef a = add_plane(base, {0, 0, 0}, {0, 0, 1});
            const SolverEntityRef b = add_plane(part, {0, 0, 0}, {0, 0, 1});
            add_solver_mate(solver, mates::Distance{plane_side(a), plane_side(b), 3000.0});
        }
        add_solver_component(solver, base);
        const ids::ComponentId id = add_solver_component(solver, part);

        const AssemblySolveResult result = run_assembly_solver(solver);

        EXPECT_TRUE(result.thrown_components.empty());
        EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::UnderConstrained{5}});
        EXPECT_NEAR(norm(solved(result, id).translation), 3000, 1e-6);
    }
}

TEST(SolveLoopInconsistent, DragTargetOnAFixedComponentWidensTheExtent) {
    FarIntersection f;
    const AssemblySolveResult plain = run_assembly_solver(f.solver);
    const AssemblySolveResult dragged = run_assembly_solver_with_drag(f.solver, {f.base, {5000, 0, 0}});

    EXPECT_TRUE(dragged.thrown_components.empty());
    // The axis may still slide along the line and spin about it.
    EXPECT_EQ(dragged.status, AssemblySolveStatus{solve_status::UnderConstrained{2}});
    EXPECT_TRUE(dragged.flagged_mates.empty());
    // Drag mode is left out, so the starts find the same poses as without the target.
    EXPECT_EQ(dragged.components, plain.components);
    EXPECT_EQ(dragged.iterations, plain.iterations);
}

TEST(SolveLoopEdges, NoFreeComponent) {
    for (const double offset : {0.0, 3.0}) {
        SCOPED_TRACE(offset);
        AssemblySolver solver;
        SolverComponent a = fixed_component();
        SolverComponent b = fixed_component();
        const SolverEntityRef pa = add_plane(a, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef pb = add_plane(b, {0, 0, 0}, {0, 0, 1});
        b.translation = {0, 0, offset};
        add_solver_component(solver, a);
        add_solver_component(solver, b);
        add_solver_mate(solver, mates::Distance{plane_side(pa), plane_side(pb), 0.0});

        const AssemblySolveResult result = run_assembly_solver(solver);

        EXPECT_EQ(result.components, solver.components);
        EXPECT_EQ(result.remaining_dof, 0u);
        EXPECT_TRUE(result.component_dof.empty());
        EXPECT_EQ(result.iterations, 0u);
        if (offset == 0.0) {
            EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::FullyConstrained{}});
            EXPECT_TRUE(result.flagged_mates.empty());
        } else {
            EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::Inconsistent{}});
            EXPECT_DOUBLE_EQ(result.residual_norm, 3.0);
            EXPECT_EQ(result.flagged_mates.size(), 1u);
        }
    }
}

TEST(SolveLoopEdges, NoMatesLeavesEveryFreedom) {
    AssemblySolver solver;
    SolverComponent a = new_solver_component();
    add_plane(a, {0, 0, 0}, {0, 0, 1});
    set_pose(a, quat_about({0, 1, 0}, deg(30)), {1, 2, 3});
    add_solver_component(solver, a);
    add_solver_component(solver, new_solver_component());
    add_solver_component(solver, fixed_component());

    const AssemblySolveResult result = run_assembly_solver(solver);

    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::UnderConstrained{12}});
    EXPECT_EQ(result.remaining_dof, 12u);
    EXPECT_TRUE(result.flagged_mates.empty());
    EXPECT_EQ(result.component_dof.size(), 2u);
    for (const auto& [id, dof] : result.component_dof) EXPECT_EQ(dof, 6u);
    EXPECT_EQ(result.components, solver.components);
    EXPECT_EQ(result.iterations, 0u);
    EXPECT_EQ(result.residual_norm, 0.0);
}

// Two free parts lying flat, their faces exactly parallel, joined by one angle relation.
TEST(SolveLoopKicks, AngleRelationsStuckParallel) {
    // An angle relation when `angle` is given, else angle limits with `min` and `max`.
    struct Case {
        const char* name;
        std::optional<double> angle, min, max;
        double expected;  // between the normals afterwards, degrees
        bool kicked;
        std::uint64_t remaining;  // a limit resting on one side is no equation for the freedoms
    };
    const Case cases[] = {
        {"angle of 90", deg(90), {}, {}, 90, true, 11},
        {"limits 30 to 90", {}, deg(30), deg(90), 30, true, 12},
        {"limits -10 to 90, already inside", {}, deg(-10), deg(90), 0, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssemblySolver solver;
        SolverComponent a = new_solver_component();
        SolverComponent b = new_solver_component();
        const SolverEntityRef fa = add_plane(a, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef fb = add_plane(b, {0, 0, 0}, {0, 0, 1});
        b.translation = {20, 0, 0};
        add_solver_component(solver, a);
        add_solver_component(solver, b);
        const MateSide sa = plane_side(fa), sb = plane_side(fb);
        const MateId mate = c.angle ? add_solver_mate(solver, mates::Angle{sa, sb, *c.angle})
                                    : add_solver_mate(solver, mates::AngleLimits{sa, sb, c.min, c.max});

        const AssemblySolveResult result = run_assembly_solver(solver);

        EXPECT_LE(result.residual_norm, 1e-9);
        const Vec3 na = world_normal(solved(result, a.id), 0), nb = world_normal(solved(result, b.id), 0);
        EXPECT_NEAR(std::acos(std::clamp(dot(na, nb), -1.0, 1.0)), deg(c.expected), 1e-9);
        // The first kick turns side B's part about y through its face's origin; a start that
        // already holds costs no iteration, so A never moves.
        EXPECT_EQ(solved(result, a.id), a);
        expect_near(solved(result, b.id).translation, {20, 0, 0}, 1e-12);
        if (c.kicked) expect_near(nb, {std::sin(deg(c.expected)), 0, std::cos(deg(c.expected))}, 1e-12);
        EXPECT_EQ(result.iterations, 0u);
        EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::UnderConstrained{c.remaining}});
        // Only the relation resting on its lower limit is at a limit.
        const bool at_limit = !c.angle && c.kicked;
        EXPECT_EQ(result.at_limit_mates, at_limit ? std::vector<MateId>{mate} : std::vector<MateId>{});
        if (c.angle) {
            EXPECT_TRUE(result.limit_states.empty());
        } else {
            EXPECT_EQ(result.limit_states.at(mate), (LimitContacts{at_limit, false}));
        }
    }
}

TEST(SolveLoopStarts, OppositeAngleFromAlignedFaces) {
    // Faces aligned while the relation wants them opposite: no kick is built for an angle of π,
    // and its three direction rows (of rank two) are not blamed as redundant once it holds.
    AssemblySolver solver;
    SolverComponent base = fixed_component();
    const SolverEntityRef fa = add_plane(base, {0, 0, 0}, {0, 0, 1});
    SolverComponent part = new_solver_component();
    const SolverEntityRef fb = add_plane(part, {0, 0, 0}, {0, 0, 1});
    part.translation = {0, 0, 4};
    add_solver_component(solver, base);
    const ids::ComponentId id = add_solver_component(solver, part);
    add_solver_mate(solver, mates::Angle{plane_side(fa), plane_side(fb), kPi});

    const AssemblySolveResult result = run_assembly_solver(solver);

    EXPECT_LE(result.residual_norm, 1e-9);
    expect_near(world_normal(solved(result, id), 0), {0, 0, -1}, 1e-7);
    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::UnderConstrained{4}});
    EXPECT_TRUE(result.flagged_mates.empty());
    EXPECT_EQ(result.component_dof.at(id), 4u);
}

TEST(SolveLoopDrag, PullsAlongASlideAndLetsGo) {
    AssemblySolver solver;
    SolverComponent rail = fixed_component();
    const SolverEntityRef rail_axis = add_axis(rail, {0, 0, 0}, {1, 0, 0});
    SolverComponent slider = new_solver_component();
    const SolverEntityRef slider_axis = add_axis(slider, {0, 0, 0}, {1, 0, 0});
    add_solver_component(solver, rail);
    const ids::ComponentId id = add_solver_component(solver, slider);
    add_solver_mate(solver, mates::Coaxial{rail_axis, slider_axis});

    const AssemblySolveResult result = run_assembly_solver_with_drag(solver, {id, {50, 10, 0}});

    // The origin goes as far as the slide allows: the target's foot on the rail.
    expect_near(solved(result, id).translation, {50, 0, 0}, 1e-4);
    EXPECT_LE(result.residual_norm, 1e-7);
    EXPECT_GT(result.iterations, 0u);
    EXPECT_LE(result.iterations, 80u);
    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::UnderConstrained{2}});
    // The solver's own maps are untouched.
    EXPECT_EQ(solver.components.at(id).translation, (Vec3{0, 0, 0}));
}

TEST(SolveLoopDrag, FramesThatKeepTheirStepsWorkLandWhereFreshSolvesLand) {
    // A stack of blocks each seated on the one below and free to slide along Y, the top one
    // dragged to and fro frame after frame, each frame from the poses the last one solved, as a
    // view drags it. With `limits` the slides are held within 4 of the ground's front, so frames
    // switch limits on and off; with `tilted` one block stands turned, so that the steps move the
    // blocks above it too. Frames that keep their steps' work in the drag's memo land where a
    // solve of their own lands, while most of the differences are taken over.
    for (const bool limits : {false, true})
        for (const bool tilted : {false, true}) {
            SCOPED_TRACE(limits * 10 + tilted);
            AssemblySolver solver;
            solver.algebra = SolverAlgebra::Sparse;
            SolverComponent ground = fixed_component();
            const SolverEntityRef ground_front = add_plane(ground, {0, 0, 0}, {0, 1, 0});
            SolverEntityRef below_top = add_plane(ground, {0, 0, 0}, {0, 0, 1});
            SolverEntityRef below_right = add_plane(ground, {10, 0, 0}, {1, 0, 0});
            add_solver_component(solver, ground);
            const auto coincident = [&](const SolverEntityRef& a, const SolverEntityRef& b) {
                const MateId group = new_mate_id();
                add_solver_mate(solver, mates::Parallel{plane_side(a), plane_side(b)}, group);
                add_solver_mate(solver, mates::Distance{plane_side(a), plane_side(b), 0.0}, group);
            };
            ids::ComponentId top;
            for (int i = 0; i < 8; ++i) {
                SolverComponent block = new_solver_component();
                const SolverEntityRef bottom = add_plane(block, {0, 0, 0}, {0, 0, 1});
                const SolverEntityRef top_face = add_plane(block, {0, 0, 5}, {0, 0, 1});
                const SolverEntityRef right = add_plane(block, {10, 0, 0}, {1, 0, 0});
                const SolverEntityRef front = add_plane(block, {0, 0, 0}, {0, 1, 0});
                set_pose(block, quat_about({0, 0, 1}, tilted && i == 3 ? deg(3) : 0.0),
                         {0, 0.5 * std::sin(i), 5.0 * i});
                top = add_solver_component(solver, block);
                coincident(below_top, bottom);
                coincident(below_right, right);
                if (limits)
                    add_solver_mate(solver,
                                    mates::DistanceLimits{plane_side(ground_front), plane_side(front), -4.0, 4.0});
                below_top = top_face;
                below_right = right;
            }
            ClassificationMemo memo;
            for (int frame = 0; frame < 8; ++frame) {
                SCOPED_TRACE(frame);
                const DragTarget target{top, {0, 5 + 15 * std::sin(0.6 * frame), 35}};
                const AssemblySolveResult kept = run_assembly_solver_with_drag(solver, target, &memo);
                const AssemblySolveResult fresh = run_assembly_solver_with_drag(solver, target);
                EXPECT_EQ(kept.status, fresh.status);
                EXPECT_EQ(kept.at_limit_mates, fresh.at_limit_mates);
                EXPECT_EQ(kept.iterations, fresh.iterations);
                for (auto& [id, component] : solver.components) {
                    const SolverComponent& got = solved(kept, id);
                    expect_near(got.translation, solved(fresh, id).translation, 1e-9);
                    expect_near(component_point_to_world(got, {10, 10, 5}),
                                component_point_to_world(solved(fresh, id), {10, 10, 5}), 1e-9);
                    component.translation = got.translation;
                    component.rotation = got.rotation;
                }
            }
            // The turned block lets the pull move the blocks above it along its slide, so that
            // most of their differences are taken anew.
            if (!tilted) {
                EXPECT_GT(memo.steps.jacobians.taken_over, memo.steps.jacobians.evaluated);
            }
        }
}

// A base, a link joined to it and a second link joined to the first, each joint a concentric
// pair of axes, a face distance and a turn about the axis; built in an order the seed decides.
std::vector<Vec3> solve_two_link_arm(std::uint64_t seed) {
    const cad::test::SeededIds seeded(seed);
    std::mt19937_64 order(seed);
    std::vector<SolverComponent> parts(3);
    for (SolverComponent& p : parts) p = new_solver_component();
    parts[0].fixed = true;
    std::vector<int> roles{0, 1, 2};
    std::shuffle(roles.begin(), roles.end(), order);
    // Fresh ids in the seed's order, so the component (and layout) order differs between seeds.
    for (int r : roles) parts[static_cast<std::size_t>(r)].id = ids::new_component_id();

    struct Joint {
        SolverEntityRef axis_a, axis_b, face_a, face_b, side_a, side_b;
    };
    std::vector<Joint> joints;
    for (std::size_t j = 0; j < 2; ++j) {
        SolverComponent& a = parts[j];
        SolverComponent& b = parts[j + 1];
        const double x = 10.0 * static_cast<double>(j);
        joints.push_back({add_axis(a, {x + 10, 0, 0}, {0, 0, 1}), add_axis(b, {0, 0, 0}, {0, 0, 1}),
                          add_plane(a, {x + 10, 0, 2}, {0, 0, 1}), add_plane(b, {0, 0, 0}, {0, 0, 1}),
                          add_plane(a, {x + 10, 0, 0}, {1, 0, 0}), add_plane(b, {0, 0, 0}, {1, 0, 0})});
    }
    // Starts near the turns of +40 and +80 degrees, not halfway to the mirrored solutions.
    set_pose(parts[1], quat_about({0.1, 0.2, 1}, deg(25)), {11, 1.5, 4});
    set_pose(parts[2], quat_about({0.1, -0.2, 1}, deg(70)), {25, 13.5, 9.5});

    AssemblySolver solver;
    for (int r : roles) add_solver_component(solver, parts[static_cast<std::size_t>(r)]);
    std::vector<SolverMate> relations;
    for (const Joint& j : joints) {
        relations.push_back(mates::Coaxial{j.axis_a, j.axis_b});
        relations.push_back(mates::Distance{plane_side(j.face_a), plane_side(j.face_b), 3.0});
        relations.push_back(mates::Angle{plane_side(j.side_a), plane_side(j.side_b), deg(40)});
    }
    std::vector<std::size_t> mate_order(relations.size());
    std::iota(mate_order.begin(), mate_order.end(), 0);
    std::shuffle(mate_order.begin(), mate_order.end(), order);
    for (std::size_t m : mate_order) add_solver_mate(solver, relations[m]);

    const AssemblySolveResult result = run_assembly_solver(solver);
    EXPECT_EQ(result.status, AssemblySolveStatus{solve_status::FullyConstrained{}});
    std::vector<Vec3> placements;
    for (const SolverComponent& p : parts) {
        const SolverComponent& s = result.components.at(p.id);
        placements.push_back(s.translation);
        // Compare rotations through a point off the origin, independent of the parameters' form.
        placements.push_back(component_point_to_world(s, {1, 1, 1}));
    }
    return placements;
}

TEST(SolveLoopDeterminism, SamePlacementsWhateverTheIds) {
    const std::vector<Vec3> first = solve_two_link_arm(1);
    for (std::uint64_t seed = 2; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Vec3> again = solve_two_link_arm(seed);
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) expect_near(again[i], first[i], 1e-9);
    }
}

}  // namespace
}  // namespace cad::solver
