// The mate sides and solves over an assembly whose models are not loaded: which sides still
// resolve and where they stand, the relative pose and the hinge's captured reference, the sides
// the solve never moves, the posed origin planes and their sense; the placements a report writes
// back; the labels of interference owners and the shortened issue texts.
#include "assembly/mate_sides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/candidate_solves.h"
#include "assembly/interference_check.h"
#include "cad_core/rotation.h"

namespace cad {
namespace {

using namespace mate_kind;

constexpr double kQuarter = std::numbers::pi / 2;

void expect_near(const Vec3& actual, const Vec3& expected) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
}

struct Fixture {
    AssemblyDoc doc = new_assembly_document("Asm");
    ComponentModelCache models;
    std::optional<std::filesystem::path> file;
    ComponentId base = new_component_instance(doc, "Base", RelativePath{"base.cadpart"});
    ComponentId arm = new_component_instance(doc, "Arm", RelativePath{"arm.cadpart"});
    Fixture() {
        find_component(doc, base)->fixed = true;
        find_component(doc, arm)->transform = {quaternion_about_axis({0, 0, 1}, kQuarter), {10, 0, 0}};
    }
    MateSideModels sides() const { return MateSideModels{LoadedComponents{doc, models, file}, {}}; }
};

EntityRef origin_ref(std::string_view prefix, std::string_view name) {
    return EntityRef{MateEntityKind::Plane, std::string(prefix) + std::string(name)};
}

TEST(MateSides, ResolvePoseAndLabelWithoutALoadedModel) {
    const Fixture f;
    const MateSideModels models = f.sides();
    const EntityRef top = origin_ref(kComponentOriginPrefix, "top");
    const EntityRef asm_top = origin_ref(kAssemblyOriginPrefix, "top");
    const EntityRef face{MateEntityKind::Plane, "face:3"};

    EXPECT_TRUE(mate_side_resolves(models, f.arm, top)) << "a component's origin needs no model";
    EXPECT_FALSE(mate_side_resolves(models, f.arm, face)) << "a face needs its model";
    EXPECT_FALSE(mate_side_resolves(models, f.arm, asm_top)) << "the assembly's planes are not the component's";
    EXPECT_TRUE(mate_side_resolves(models, ASSEMBLY_ORIGIN_ID, asm_top));
    EXPECT_FALSE(mate_side_resolves(models, ComponentId::new_id(), top)) << "a component that is not there";
    EXPECT_FALSE(mate_side_resolves(models, std::nullopt, top));

    EXPECT_EQ(mate_side_pose(models.loaded, f.arm), find_component(f.doc, f.arm)->transform);
    EXPECT_FALSE(mate_side_pose(models.loaded, ComponentId::new_id()));

    EXPECT_EQ(mate_entity_label(models, f.arm, face), "Arm · face:3");
    EXPECT_EQ(mate_entity_label(models, ComponentId::new_id(), face), "(component) · face:3");
    EXPECT_TRUE(mate_entity_label(models, ASSEMBLY_ORIGIN_ID, asm_top).starts_with("Assembly Origin · Top Plane"));

    EXPECT_TRUE(mate_side_holds_still(f.doc, f.base));
    EXPECT_TRUE(mate_side_holds_still(f.doc, ASSEMBLY_ORIGIN_ID));
    EXPECT_FALSE(mate_side_holds_still(f.doc, f.arm));
}

TEST(MateSides, RelativePoseAndTheHingesCapturedReference) {
    // A turned a quarter about z at (10, 0, 0), B unturned at (10, 5, 0): seen from A, B is
    // turned a quarter back and stands 5 mm along A's own x (its +y turned back by A's turn).
    const Transform a{quaternion_about_axis({0, 0, 1}, kQuarter), {10, 0, 0}};
    const Transform b{kIdentityRotation, {10, 5, 0}};
    const Transform rel = relative_pose(a, b);
    expect_near(rel.translation, {5, 0, 0});
    const Quat back = quaternion_about_axis({0, 0, 1}, -kQuarter);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(rel.rotation[i], back[i], 1e-12);

    Fixture f;
    find_component(f.doc, f.base)->transform = b;
    find_component(f.doc, f.arm)->transform = a;
    MateDef hinge;
    hinge.kind = Hinge{};
    hinge.a = {f.arm, origin_ref(kComponentOriginPrefix, "top")};
    hinge.b = {f.base, origin_ref(kComponentOriginPrefix, "top")};
    capture_motion_reference(f.sides(), hinge, {});
    ASSERT_TRUE(hinge.hinge_reference);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(hinge.hinge_reference->relative_rotation[i], back[i], 1e-12);

    // The reference a mate being edited holds is kept.
    const HingeReference held{kIdentityRotation};
    capture_motion_reference(f.sides(), hinge, CapturedMotion{.hinge = held});
    EXPECT_EQ(hinge.hinge_reference, held);
}

TEST(MateSides, TheSenseOfTwoOriginPlanes) {
    const Fixture f;
    const MateSideModels models = f.sides();
    const MateCandidates listed;
    const MateSide arm_front{f.arm, origin_ref(kComponentOriginPrefix, "front")};
    const MateSide arm_right{f.arm, origin_ref(kComponentOriginPrefix, "right")};
    const MateSide asm_front{ASSEMBLY_ORIGIN_ID, origin_ref(kAssemblyOriginPrefix, "front")};
    const MateSide asm_right{ASSEMBLY_ORIGIN_ID, origin_ref(kAssemblyOriginPrefix, "right")};

    const auto posed = posed_mate_side(models, listed, arm_front);
    ASSERT_TRUE(posed);
    EXPECT_EQ(posed->second, find_component(f.doc, f.arm)->transform);
    // The arm's quarter turn about z lays its right plane (normal +x) onto the assembly's front
    // (normal +y); its front plane turns to face -x.
    EXPECT_EQ(mate_sides_sense(models, listed, Coincident{}, arm_right, asm_front), MateSense::Aligned);
    EXPECT_EQ(mate_sides_sense(models, listed, Coincident{}, arm_front, asm_right), MateSense::AntiAligned);
    EXPECT_EQ(mate_sides_sense(models, listed, Coincident{}, {f.arm, {MateEntityKind::Plane, "face:1"}}, asm_front),
              MateSense::Undetermined);
    // Perpendicular planes hold no Distance left to the closest sense.
    const auto refusal = unparallel_distance_refusal(models, listed, "Distance1", arm_front, asm_front);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->starts_with("Distance1 (Arm · Front Plane")) << *refusal;
    EXPECT_NE(refusal->find("stand at 90° to each other"), std::string::npos) << *refusal;
    EXPECT_FALSE(unparallel_distance_refusal(models, listed, "Distance1", arm_right, asm_front));
}

TEST(CandidateSolves, PlacementsWrittenBackOnlyWhereTheyMoved) {
    Fixture f;
    const ComponentId still = new_component_instance(f.doc, "Still", RelativePath{"still.cadpart"});
    const Transform arm_before = find_component(f.doc, f.arm)->transform;
    AssemblySolveReport report;
    report.outcome = solve_outcome::UnderConstrained{3};
    Quat negated = arm_before.rotation;
    for (double& v : negated) v = -v;
    report.placements = {
        {f.base, Transform{kIdentityRotation, {0, 0, 7}}},     // grounded: never written
        {f.arm, Transform{negated, arm_before.translation}},   // -q is the same turn
        {still, Transform{kIdentityRotation, {0, 0, 1e-10}}},  // within 1e-9 mm
    };
    EXPECT_FALSE(update_component_transforms(f.doc, report));
    EXPECT_EQ(find_component(f.doc, f.arm)->transform, arm_before);
    EXPECT_EQ(find_component(f.doc, f.base)->transform, Transform{});

    report.placements = {{still, Transform{kIdentityRotation, {0, 0, 2}}}};
    EXPECT_TRUE(update_component_transforms(f.doc, report));
    expect_near(find_component(f.doc, still)->transform.translation, {0, 0, 2});

    EXPECT_EQ(mate_solve_status(report), 0);
    EXPECT_EQ(solve_free_dof(report), 3u);
    EXPECT_TRUE(mate_solve_succeeded(report));
}

TEST(InterferenceLabels, OwnersOfTheLastCheckAndShortenedIssues) {
    Fixture f;
    const PatternId row = add_component_pattern(f.doc, "Row", f.arm, LinearPatternDef{{1, 0, 0}, 30, 3});
    InterferenceCheck check;
    const ComponentId nested = ComponentId::new_id();
    const ComponentId placed = ComponentId::new_id();
    const ComponentId orphan = ComponentId::new_id();
    check.nested_owners.emplace(nested, "Sub / Pin");
    check.pattern_owners.emplace(placed, PatternInstanceOwner{f.arm, row, 0});
    check.pattern_owners.emplace(orphan, PatternInstanceOwner{ComponentId::new_id(), PatternId::new_id(), 1});
    EXPECT_EQ(component_pattern_label(f.doc, check, f.arm), "Arm");
    EXPECT_EQ(component_pattern_label(f.doc, check, nested), "Sub / Pin");
    EXPECT_EQ(component_pattern_label(f.doc, check, placed), "Arm (Row, instance 2)");
    EXPECT_EQ(component_pattern_label(f.doc, check, orphan), "(deleted seed) ((deleted pattern), instance 3)");
    EXPECT_EQ(component_pattern_label(f.doc, check, ComponentId::new_id()), "(deleted)");

    // 240 code points are kept whole, a two-byte character counting once.
    const std::string kept(240, 'x');
    EXPECT_EQ(truncate_issue_text(kept), kept);
    std::string wide;
    for (int i = 0; i < 241; ++i) wide += "\u00e9";
    const std::string cut = truncate_issue_text(wide);
    EXPECT_EQ(cut, wide.substr(0, 480) + "\u2026");
}

}  // namespace
}  // namespace cad
