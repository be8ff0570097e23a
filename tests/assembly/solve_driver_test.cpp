// The solve driver: the standard origin entities and the assembly-origin pseudo part added to the
// parts; nothing solvable (no mates, only suppressed ones, none resolving); real kernel bodies
// solved end to end (a block mated to the origin, a pin in a hole, a redundant extra mate, two
// clashing mates named alike); flexible sub-assemblies (a grounded inner component moving with
// its instance, inner mates to the sub-assembly's own origin); drag requests for known and
// unknown components; and the grouping of flexible poses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/mate_rules.h"
#include "assembly/placement.h"
#include "assembly/solve_driver.h"
#include "cad_core/rotation.h"
#include "solver_test_support.h"
#include "support/fixed_ids.h"
#include "support/kernel_parts.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::face_with_normal;
using test::fixed_id;

const ComponentId kBlock = fixed_id<ComponentId>(0x10);
const ComponentId kPlate = fixed_id<ComponentId>(0x20);
const ComponentId kPin = fixed_id<ComponentId>(0x30);
const ComponentId kSub = fixed_id<ComponentId>(0x40);
const ComponentId kInner = fixed_id<ComponentId>(0x50);

Transform turned_and_moved(const Vec3& axis, double degrees, const Vec3& translation) {
    return Transform{solver::test::quat_about(axis, solver::test::deg(degrees)), translation};
}

bool near(const Transform& actual, const Transform& expected, double tol = 1e-6) {
    const Quat q = normalized_quaternion(actual.rotation), e = normalized_quaternion(expected.rotation);
    double same = 0, opposite = 0;
    for (int i = 0; i < 4; ++i) {
        same = std::max(same, std::abs(q[i] - e[i]));
        opposite = std::max(opposite, std::abs(q[i] + e[i]));
    }
    return std::min(same, opposite) < tol && norm(actual.translation - expected.translation) < tol;
}

std::string text(const Transform& t) {
    const auto& q = t.rotation;
    const auto& p = t.translation;
    return "q(" + std::to_string(q[0]) + ", " + std::to_string(q[1]) + ", " + std::to_string(q[2]) + ", " +
           std::to_string(q[3]) + ") t(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " +
           std::to_string(p[2]) + ")";
}

const Transform& placement_of(const AssemblySolveReport& report, const ComponentId& id) {
    for (const auto& [component, placement] : report.placements)
        if (component == id) return placement;
    ADD_FAILURE() << "no placement for " << id.to_string();
    static const Transform none;
    return none;
}

MateDef mate(std::string name, MateKind kind, MateSide a, MateSide b) {
    return MateDef{.id = new_mate_id(), .name = std::move(name), .kind = kind, .a = std::move(a), .b = std::move(b)};
}

std::vector<std::string> signatures(const SolverPart& part) {
    std::vector<std::string> out;
    for (const MateEntityGeometry& e : part.entities) out.push_back(e.signature);
    return out;
}

// ---- prepared parts -------------------------------------------------------------------------------

TEST(PrepareSolverParts, AddsOriginEntitiesOnceAndOnePseudoPart) {
    const SolverPart bare{
        kBlock, {axis_entity({0, 0, 0}, {0, 0, 1})}, turned_and_moved({0, 0, 1}, 10, {1, 2, 3}), true};
    SolverPart with_origin{kPlate, component_origin_entities(), {}, false};
    with_origin.entities.resize(1);  // one "origin:" entity is enough to count as having them

    const std::vector<SolverPart> prepared = prepare_solver_parts(std::vector{bare, with_origin}, true);
    ASSERT_EQ(prepared.size(), 3u);
    EXPECT_EQ(signatures(prepared[0]), (std::vector<std::string>{"axis:0,0,0;0,0,1", "origin:front", "origin:top",
                                                                 "origin:right", "origin:x", "origin:y", "origin:z"}));
    EXPECT_EQ(prepared[0].placement, bare.placement);
    EXPECT_TRUE(prepared[0].fixed);
    EXPECT_EQ(prepared[1], with_origin);
    EXPECT_EQ(prepared[2], (SolverPart{ASSEMBLY_ORIGIN_ID, assembly_origin_entities(), Transform{}, true}));

    EXPECT_EQ(prepare_solver_parts(std::vector{bare}, false).size(), 1u);
    EXPECT_TRUE(prepare_solver_parts({}, false).empty());

    // A part list that brings its own origin part gets no second one; that part gets the
    // assembly's six entities unless it has them, never a component's.
    const SolverPart own_origin{ASSEMBLY_ORIGIN_ID, {}, {}, true};
    const std::vector<SolverPart> with_own = prepare_solver_parts(std::vector{own_origin, bare}, true);
    ASSERT_EQ(with_own.size(), 2u);
    EXPECT_EQ(with_own[0].entities, assembly_origin_entities());
    const std::vector<SolverPart> kept = prepare_solver_parts(with_own, true);
    EXPECT_EQ(kept, with_own);
}

// ---- nothing to solve -----------------------------------------------------------------------------

class SolveDriver : public ::testing::Test {
protected:
    test::KernelParts kernel;
};

TEST_F(SolveDriver, NoPartsAndNoMatesIsNothingSolvable) {
    const AssemblySolveReport report = solve_assembly_mates_only({}, {});
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::NothingSolvable{}});
    EXPECT_TRUE(report.placements.empty() && report.failing_mate_names.empty() && report.redundant_mate_names.empty() &&
                report.unresolved_names.empty() && report.limit_entries.empty() && report.flexible_poses.empty() &&
                report.component_dof.empty());
    EXPECT_EQ(report.residual_norm, 0);
}

TEST_F(SolveDriver, SuppressedOrUnresolvedMatesLeaveNothingSolvable) {
    const Transform pose = turned_and_moved({1, 1, 0}, 20, {30, 40, 50});
    const SolverPart block = kernel.block(kBlock, 0, 0, 10, 20, 5, pose);
    std::vector<MateDef> mates = mates_to_origin(kBlock, "Block");
    for (MateDef& m : mates) m.suppressed = true;
    const AssemblySolveReport suppressed = solve_assembly_mates_only(std::vector{block}, mates);
    EXPECT_EQ(suppressed.outcome, AssemblySolveOutcome{solve_outcome::NothingSolvable{}});
    ASSERT_EQ(suppressed.placements.size(), 1u);
    EXPECT_TRUE(near(suppressed.placements[0].second, pose, 1e-12)) << text(suppressed.placements[0].second);

    // Two mates named alike that both fail to resolve are each reported.
    const MateSide gone{kBlock, {MateEntityKind::Plane, "plane:no-such-face"}};
    const std::vector<MateDef> broken{mate("Ghost", mate_kind::Coincident{}, gone, gone),
                                      mate("Ghost", mate_kind::Parallel{}, gone, gone)};
    const AssemblySolveReport unresolved = solve_assembly_mates_only(std::vector{block}, broken);
    EXPECT_EQ(unresolved.outcome, AssemblySolveOutcome{solve_outcome::NothingSolvable{}});
    EXPECT_EQ(unresolved.unresolved_names, (std::vector<std::string>{"Ghost", "Ghost"}));
    EXPECT_EQ(unresolved.unresolved_ids, (std::vector<MateId>{broken[0].id, broken[1].id}));
    EXPECT_TRUE(near(unresolved.placements[0].second, pose, 1e-12));
}

// ---- real bodies, solved --------------------------------------------------------------------------

TEST_F(SolveDriver, BlockMatedToTheOriginSolvesToTheIdentity) {
    const SolverPart block = kernel.block(kBlock, 0, 0, 10, 20, 5, turned_and_moved({1, 1, 0}, 20, {30, 40, 50}));
    const AssemblySolveReport report = solve_assembly_mates_only(std::vector{block}, mates_to_origin(kBlock, "Block"));
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::FullyConstrained{}});
    EXPECT_TRUE(report.redundant_mate_names.empty());
    EXPECT_TRUE(report.failing_mate_names.empty());
    EXPECT_TRUE(report.unresolved_names.empty());
    ASSERT_EQ(report.placements.size(), 1u);
    EXPECT_EQ(report.placements[0].first, kBlock);
    EXPECT_TRUE(near(report.placements[0].second, Transform{})) << text(report.placements[0].second);
    EXPECT_GE(report.placements[0].second.rotation[3], 0);
    EXPECT_EQ(report.component_dof, (std::vector<std::pair<ComponentId, std::uint64_t>>{{kBlock, 0}}));
    EXPECT_LT(report.residual_norm, 1e-6);
}

TEST_F(SolveDriver, PinInAHoleKeepsItsTurnTheSameEveryTime) {
    const SolverPart plate = kernel.plate_with_hole(kPlate, 20, 5, 10, {}, true);
    const SolverPart pin = kernel.pin(kPin, 5, 30, turned_and_moved({1, 0, 0}, 10, {37, -12, 4}));
    const std::vector<MateDef> mates{
        mate("Concentric1", mate_kind::Concentric{}, {kPin, test::cylinder_axis(pin)},
             {kPlate, test::cylinder_axis(plate)}),
        mate("Coincident1", mate_kind::Coincident{}, {kPin, face_with_normal(pin, {0, 0, 1}, 30)},
             {kPlate, face_with_normal(plate, {0, 0, 1}, 10)}),
    };
    const AssemblySolveReport report = solve_assembly_mates_only(std::vector{plate, pin}, mates);
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::UnderConstrained{1}});
    EXPECT_TRUE(report.redundant_mate_names.empty());
    EXPECT_TRUE(report.failing_mate_names.empty());
    EXPECT_TRUE(report.unresolved_names.empty());
    EXPECT_TRUE(near(placement_of(report, kPlate), Transform{}));
    // The pin's axis is the hole's, and its top is flush with the plate's.
    const Transform& placed = placement_of(report, kPin);
    const Vec3 top = transform_point(placed, {0, 0, 30}), bottom = transform_point(placed, {0, 0, 0});
    EXPECT_LT(std::hypot(top[0], top[1]), 1e-6);
    EXPECT_LT(std::hypot(bottom[0], bottom[1]), 1e-6);
    EXPECT_NEAR(top[2], 10, 1e-6);
    EXPECT_NEAR(bottom[2], -20, 1e-6);
    // The solver reports on free components only.
    EXPECT_EQ(report.component_dof, (std::vector<std::pair<ComponentId, std::uint64_t>>{{kPin, 1}}));
    // The turn is free and the solve could end anywhere along it: solved again, it ends on the same
    // poses to the last bit, or an assembly solved after its file was read stands elsewhere than
    // the one saved.
    for (int again = 0; again < 8; ++again)
        EXPECT_EQ(solve_assembly_mates_only(std::vector{plate, pin}, mates).placements, report.placements);
}

TEST_F(SolveDriver, ARedundantMateIsNamedButTheAssemblyIsFullyConstrained) {
    const SolverPart block = kernel.block(kBlock, 0, 0, 10, 20, 5, turned_and_moved({0, 0, 1}, 5, {1, 2, 3}));
    std::vector<MateDef> mates = mates_to_origin(kBlock, "Block");
    MateDef again = mates[1];
    again.id = new_mate_id();
    again.name = "Again";
    mates.push_back(again);
    const AssemblySolveReport report = solve_assembly_mates_only(std::vector{block}, mates);
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::FullyConstrained{}});
    EXPECT_TRUE(report.failing_mate_names.empty());
    EXPECT_NE(std::find(report.redundant_mate_names.begin(), report.redundant_mate_names.end(), "Again"),
              report.redundant_mate_names.end());
    EXPECT_TRUE(near(placement_of(report, kBlock), Transform{}));
}

TEST_F(SolveDriver, ARedundantMateWithFreedomsLeftIsUnderConstrained) {
    const SolverPart plate = kernel.plate_with_hole(kPlate, 20, 5, 10, {}, true);
    const SolverPart pin = kernel.pin(kPin, 5, 30, {{0, 0, 0, 1}, {0.5, 0, 0}});
    const MateDef concentric = mate("Concentric1", mate_kind::Concentric{}, {kPin, test::cylinder_axis(pin)},
                                    {kPlate, test::cylinder_axis(plate)});
    MateDef twice = concentric;
    twice.id = new_mate_id();
    twice.name = "Concentric2";
    const AssemblySolveReport report =
        solve_assembly_mates_only(std::vector{plate, pin}, std::vector{concentric, twice});
    // Sliding along and turning about the axis are left.
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::UnderConstrained{2}});
    EXPECT_TRUE(report.failing_mate_names.empty());
    EXPECT_FALSE(report.redundant_mate_names.empty());
}

TEST_F(SolveDriver, ClashingMatesNamedAlikeAreNamedOnce) {
    const SolverPart block = kernel.block(kBlock, 0, 0, 10, 20, 5, {}, true);
    const SolverPart other = kernel.block(kPin, 0, 0, 10, 20, 5, {{0, 0, 0, 1}, {0, 0, 8}});
    const MateSide top{kBlock, face_with_normal(block, {0, 0, 1}, 5)};
    const MateSide bottom{kPin, face_with_normal(other, {0, 0, -1}, 0)};
    const std::vector<MateDef> mates{mate("Clash", mate_kind::Distance{2}, top, bottom),
                                     mate("Clash", mate_kind::Distance{6}, top, bottom)};
    const AssemblySolveReport report = solve_assembly_mates_only(std::vector{block, other}, mates);
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::Inconsistent{}});
    EXPECT_EQ(report.failing_mate_names, (std::vector<std::string>{"Clash"}));
    EXPECT_TRUE(report.redundant_mate_names.empty());
}

// ---- flexible sub-assemblies ----------------------------------------------------------------------

TEST_F(SolveDriver, AGroundedInnerComponentMovesWithItsSubassembly) {
    const SolverPart instance = kernel.block(kSub, 0, 0, 40, 40, 5, turned_and_moved({0, 0, 1}, 30, {50, 0, 0}));
    const Transform inner_pose{{0, 0, 0, 1}, {10, 0, 0}};
    const FlexibleSubassembly sub{kSub, {kernel.block(kInner, 0, 0, 5, 5, 5, inner_pose, true)}, {}};
    const AssemblySolveReport report =
        solve_assembly_for_panel(std::vector{instance}, mates_to_origin(kSub, "Sub"), std::vector{sub});
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::FullyConstrained{}});
    EXPECT_TRUE(near(placement_of(report, kSub), Transform{})) << text(placement_of(report, kSub));
    ASSERT_EQ(report.flexible_poses.size(), 1u);
    EXPECT_EQ(report.flexible_poses[0].flexible_component, kSub);
    EXPECT_EQ(report.flexible_poses[0].inner_component, kInner);
    // Fixed in the world it could not have followed the instance to the origin.
    EXPECT_TRUE(near(report.flexible_poses[0].pose, inner_pose)) << text(report.flexible_poses[0].pose);
    EXPECT_EQ(report.placements.size(), 1u);  // inner components are reported as poses only
}

TEST_F(SolveDriver, AssemblyMatesReachInnerComponentsAndTheGroundLockIsNamed) {
    const SolverPart instance = kernel.block(kSub, 0, 0, 40, 40, 5);
    const FlexibleSubassembly sub{kSub, {kernel.block(kInner, 0, 0, 5, 5, 5, {{0, 0, 0, 1}, {10, 0, 0}}, true)}, {}};
    std::vector<MateDef> mates = mates_to_origin(kSub, "Sub");
    // The inner component is grounded 10 mm along x inside the instance, which is held at the
    // origin: pulling its right plane onto the origin's cannot hold with them.
    mates.push_back(mate("Pull", mate_kind::Coincident{}, {kInner, {MateEntityKind::Plane, "origin:right"}},
                         {ASSEMBLY_ORIGIN_ID, {MateEntityKind::Plane, "asm-origin:right"}}));
    const AssemblySolveReport report = solve_assembly_for_panel(std::vector{instance}, mates, std::vector{sub});
    EXPECT_TRUE(report.unresolved_names.empty());
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::Inconsistent{}});
    const auto named = [&](const std::string& name) {
        return std::find(report.failing_mate_names.begin(), report.failing_mate_names.end(), name) !=
               report.failing_mate_names.end();
    };
    EXPECT_TRUE(named("Pull"));
    EXPECT_TRUE(named("(flexible ground " + kInner.to_string() + ")"));
}

TEST_F(SolveDriver, InnerMatesToTheOriginUseTheSubassemblysOwnOrigin) {
    // The instance is grounded away from the assembly origin; the inner component is mated to
    // "the origin" inside the sub-assembly, which moves with the instance.
    const Transform instance_pose = turned_and_moved({0, 0, 1}, 90, {100, 0, 0});
    const SolverPart instance = kernel.block(kSub, 0, 0, 40, 40, 5, instance_pose, true);
    const FlexibleSubassembly sub{kSub,
                                  {kernel.block(kInner, 0, 0, 5, 5, 5, turned_and_moved({0, 1, 0}, 15, {3, 4, 5}))},
                                  mates_to_origin(kInner, "Inner")};
    const AssemblySolveReport report = solve_assembly_for_panel(std::vector{instance}, {}, std::vector{sub});
    EXPECT_EQ(report.outcome, AssemblySolveOutcome{solve_outcome::FullyConstrained{}});
    EXPECT_TRUE(report.unresolved_names.empty());
    ASSERT_EQ(report.flexible_poses.size(), 1u);
    EXPECT_TRUE(near(report.flexible_poses[0].pose, Transform{})) << text(report.flexible_poses[0].pose);
    EXPECT_TRUE(near(placement_of(report, kSub), instance_pose));

    // A sub-assembly whose instance is not among the parts is left out, but its mates still count
    // as active: with nothing else to solve the outcome is not "nothing solvable".
    const FlexibleSubassembly stray{kPlate, sub.parts, sub.mates};
    const AssemblySolveReport left_out = solve_assembly_for_panel(std::vector{instance}, {}, std::vector{stray});
    EXPECT_TRUE(left_out.flexible_poses.empty());
    EXPECT_TRUE(left_out.unresolved_names.empty());
    EXPECT_NE(left_out.outcome, AssemblySolveOutcome{solve_outcome::NothingSolvable{}});
}

// ---- drag requests --------------------------------------------------------------------------------

TEST_F(SolveDriver, DragRequestsMoveAKnownComponentAndIgnoreAnUnknownOne) {
    const SolverPart block = kernel.block(kBlock, 0, 0, 10, 20, 5, {{0, 0, 0, 1}, {0, 0, 3}});
    // Only the top planes are tied: the block may still slide in x and y.
    const std::vector<MateDef> mates{mate("Flush", mate_kind::Coincident{},
                                          {ASSEMBLY_ORIGIN_ID, {MateEntityKind::Plane, "asm-origin:top"}},
                                          {kBlock, {MateEntityKind::Plane, "origin:top"}})};
    const auto solve = [&](const std::optional<AssemblyDragRequest>& drag) {
        const test::SeededIds seeded(3);  // the same solver ids for every run
        return solve_assembly_document(std::vector{block}, mates, {}, drag);
    };
    const AssemblySolveReport plain = solve(std::nullopt);
    const AssemblySolveReport unknown = solve(AssemblyDragRequest{kPin, {50, 0, 0}});
    EXPECT_EQ(unknown.outcome, plain.outcome);
    EXPECT_EQ(unknown.placements, plain.placements);
    EXPECT_EQ(unknown.residual_norm, plain.residual_norm);
    EXPECT_EQ(unknown.component_dof, plain.component_dof);

    const AssemblySolveReport dragged = solve(AssemblyDragRequest{kBlock, {50, 0, 0}});
    const Transform& moved = placement_of(dragged, kBlock);
    EXPECT_GT(moved.translation[0], 1.0) << text(moved);
    EXPECT_NEAR(moved.translation[2], 0, 1e-6);
    EXPECT_NEAR(placement_of(plain, kBlock).translation[0], 0, 1e-6);
}

// ---- coupled references --------------------------------------------------------------------------

// A gear, rack-and-pinion or screw mate that came with a stored reference gets it back taken at
// the solved poses: the solve made the coupling hold, so the new phase is 0 and the zero of the
// measurement is where the free part now stands. A coupled mate without a stored reference gets
// none: the next solve takes its reference from the poses anyway.
TEST_F(SolveDriver, CoupledMatesGetTheirReferencesTakenAgainAtTheSolvedPoses) {
    const SolverPart fixed_part{kBlock, {}, Transform{}, true};
    const SolverPart free_part{kPin, {}, turned_and_moved({0, 0, 1}, 20, {0, 0, 4}), false};
    const EntityRef z_axis{MateEntityKind::Axis, "origin:z"};
    const EntityRef xy_plane{MateEntityKind::Plane, "origin:top"};
    const Quat start = normalized_quaternion(free_part.placement.rotation);
    struct Case {
        const char* what;
        MateDef stored;
    };
    const auto with = [](MateDef m, auto reference) {
        using R = decltype(reference);
        if constexpr (std::is_same_v<R, GearReference>) m.gear_reference = reference;
        else if constexpr (std::is_same_v<R, RackPinionReference>) m.rack_pinion_reference = reference;
        else m.screw_reference = reference;
        return m;
    };
    const Case cases[] = {
        {"gear", with(mate("Gear1", mate_kind::Gear{1.5, false}, {kBlock, z_axis}, {kPin, z_axis}),
                      GearReference{kIdentityRotation, start, 0.3})},
        {"rack", with(mate("Rack1", mate_kind::RackPinion{5, false}, {kBlock, z_axis}, {kPin, xy_plane}),
                      RackPinionReference{kIdentityRotation, {0, 0, 4}, 2})},
        {"screw", with(mate("Screw1", mate_kind::Screw{10, false}, {kBlock, z_axis}, {kPin, z_axis}),
                       ScrewReference{start, {0, 0, 4}, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector parts{fixed_part, free_part};
        const MateDef bare = mate("Bare", c.stored.kind, c.stored.a, c.stored.b);
        EXPECT_TRUE(solve_assembly_mates_only(parts, std::vector{bare}).coupled_references.empty());
        const AssemblySolveReport report = solve_assembly_mates_only(parts, std::vector{c.stored});
        ASSERT_NE(report.outcome, AssemblySolveOutcome{solve_outcome::Inconsistent{}});
        ASSERT_EQ(report.coupled_references.size(), 1u);
        EXPECT_EQ(report.coupled_references[0].first, c.stored.id);
        const Transform& solved = placement_of(report, kPin);
        EXPECT_FALSE(near(solved, free_part.placement, 1e-3)) << "the stored phase moves the part";
        const auto turned_as_solved = [&](const Quat& q) { return near({q, solved.translation}, solved, 1e-9); };
        const auto at_solved_origin = [&](const Vec3& p) { return norm(p - solved.translation) < 1e-9; };
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                EXPECT_NEAR(r.phase, 0, 1e-6);
                if constexpr (std::is_same_v<R, GearReference>) {
                    EXPECT_EQ(r.rotation_a, kIdentityRotation);
                    EXPECT_TRUE(turned_as_solved(r.rotation_b));
                } else if constexpr (std::is_same_v<R, RackPinionReference>) {
                    EXPECT_EQ(r.rotation_pinion, kIdentityRotation);
                    EXPECT_TRUE(at_solved_origin(r.rack_origin));
                } else {
                    EXPECT_TRUE(turned_as_solved(r.rotation_b));
                    EXPECT_TRUE(at_solved_origin(r.axis_origin_b));
                }
            },
            report.coupled_references[0].second);
    }
}

TEST(GroupFlexiblePoses, GroupsByInstanceAndLaterPosesWin) {
    const ComponentId f1 = fixed_id<ComponentId>(1), f2 = fixed_id<ComponentId>(2);
    const ComponentId i1 = fixed_id<ComponentId>(3), i2 = fixed_id<ComponentId>(4);
    const Transform t1{{0, 0, 0, 1}, {1, 0, 0}}, t2{{0, 0, 0, 1}, {2, 0, 0}}, t3{{0, 0, 0, 1}, {3, 0, 0}};
    AssemblySolveReport report;
    report.flexible_poses = {{f1, i1, t1}, {f2, i1, t2}, {f1, i2, t2}, {f1, i1, t3}};
    const auto groups = group_flexible_poses(report);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(f1), (std::map<ComponentId, Transform>{{i1, t3}, {i2, t2}}));
    EXPECT_EQ(groups.at(f2), (std::map<ComponentId, Transform>{{i1, t2}}));
    EXPECT_TRUE(group_flexible_poses(AssemblySolveReport{}).empty());
}

}  // namespace
}  // namespace cad
