// Extrude bosses and cuts on the real kernel: profiles, start planes, every end condition, the
// second direction, the touch check of a merged boss, and that every intermediate shape leaves
// the store on every path.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "features/extrude_eval.h"
#include "geometry/null_kernel.h"
#include "part_harness.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::PartHarness;

using cad::test::kPi;

using test::DescribedKernel;

// Every test gets a fresh harness, so shape counts and the current body don't carry over from one
// test to the next. The helpers split evaluations into two outcomes: one that adds a single body
// to the store and is recorded, and one that fails and must leave the count of live shapes
// unchanged.
class ExtrudeEval : public ::testing::Test {
protected:
    PartHarness h;

    // The expectation isn't fatal, so the code goes on after a wrong success. The ternary then
    // returns a placeholder instead of reading an error that the result doesn't hold, and the
    // caller's text comparison fails with a readable message.
    std::string error_of(const FeatureBuildResult& result) {
        EXPECT_FALSE(result.has_value());
        return result ? std::string("(succeeded)") : result.error().to_string();
    }
    // Spells out the full text of a feature error, so the tests compare the whole message,
    // including the id of the feature that is blamed.
    std::string feature_error(const FeatureId& id, std::string_view message) {
        return fmt::format("feature {} failed: {}", id.debug(), message);
    }
    // Builds the feature and checks that the store gained exactly the answer's body.
    FeatureBuildOutput build_adding_one_shape(const FeatureId& id) {
        // The count is compared with its value before the evaluation, not with a fixed number, so
        // earlier bodies may stay in the store. A tool or half-finished union that isn't released
        // shows up as before + 2 or more.
        const std::size_t before = h.kernel->live_shapes();
        auto result = h.evaluate(id);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        // On failure the caller gets an output without a body. Tests that go on to dereference the
        // body can guard with ASSERT_TRUE(out.body) first.
        if (!result) return {};
        EXPECT_TRUE(result->body.has_value());
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        // The count alone could still be right if an intermediate shape leaked while the answer's
        // own body was released. Looking the handle up among the live ones rules that out.
        if (result->body) {
            const auto live = h.kernel->live_handles();
            EXPECT_NE(std::find(live.begin(), live.end(), *result->body), live.end());
        }
        // The copy has to be made before the result is moved into the harness. Recording makes the
        // new body the target of the next feature, which is how tests chain a second cut or boss
        // onto the first.
        FeatureBuildOutput copy = *result;
        h.record(id, std::move(*result));
        return copy;
    }
    // Evaluates the feature expecting a failure that leaves the store as it was.
    std::string fail_leaving_store(const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = h.evaluate(id);
        EXPECT_EQ(h.kernel->live_shapes(), before);
        return error_of(result);
    }
};

// ---- boss ----------------------------------------------------------------------------------

TEST_F(ExtrudeEval, BlindBossStartsAndEndsWhereItsFlagsSay) {
    // z0 and z1 are the expected lowest and highest z of the solid. The sketch lies on the xy
    // plane and the distance is 10, so z1 - z0 is 10 in each case and just the position shifts.
    struct Case {
        const char* name;
        bool reverse;
        bool symmetric;
        ExtrudeStart start;
        ExtrudeEnd end;
        double z0, z1;
    };
    // Symmetric splits the distance instead of doubling it: 10 becomes 5 on each side. The offset
    // start moves the whole solid, so -3 with a length of 10 ends at 7.
    const Case cases[] = {
        {"plain", false, false, extrude_start::SketchPlane{}, extrude_end::Blind{}, 0, 10},
        {"reverse", true, false, extrude_start::SketchPlane{}, extrude_end::Blind{}, -10, 0},
        {"symmetric", false, true, extrude_start::SketchPlane{}, extrude_end::Blind{}, -5, 5},
        {"mid plane forces symmetric", false, false, extrude_start::SketchPlane{}, extrude_end::MidPlane{}, -5, 5},
        {"offset start against the normal", false, false, extrude_start::Offset{-3}, extrude_end::Blind{}, -3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate harness per case keeps the boss without a target. With a shared one, the body
        // of an earlier case could become the target, and neither the missing face history nor the
        // count of one live shape would hold.
        PartHarness part;
        const FeatureId id =
            part.add("Boss", ExtrudeBoss{.sketch = part.rect_sketch(test::xy_plane(), {0, 0}, {100, 50}),
                                         .distance = 10,
                                         .reverse = c.reverse,
                                         .symmetric = c.symmetric,
                                         .start = c.start,
                                         .end = c.end});
        auto result = part.evaluate(id);
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        ASSERT_TRUE(result->body);
        // 100 x 50 x 10 in each case: the flags move the solid but must not change its size.
        EXPECT_NEAR(part.volume(*result->body), 50000, 1e-6);
        EXPECT_EQ(part.face_count(*result->body), 6u);
        const ShapeBounds b = part.bounds(*result->body);
        EXPECT_NEAR(b.min[2], c.z0, 1e-5);
        EXPECT_NEAR(b.max[2], c.z1, 1e-5);
        EXPECT_NEAR(b.max[0], 100, 1e-5);
        EXPECT_FALSE(result->face_history) << "a boss without a target makes no Boolean";
        EXPECT_EQ(part.kernel->live_shapes(), 1u);
    }
}

TEST_F(ExtrudeEval, BossOnTheTopFaceMergesIntoTheBodyAndKeepsItsFaceHistory) {
    const FeatureId base = h.block({0, 0}, {100, 50}, 10);
    const auto& top = h.topology_of(base);
    // The face is picked by its normal, not by a fixed index, so the test doesn't depend on the
    // order in which the kernel lists faces.
    const GeometryRef top_face = test::face_ref(base, top, test::face_with_normal(top, {0, 0, 1}));
    const FeatureId id = h.add(
        "Boss2", ExtrudeBoss{.sketch = h.rect_sketch(plane_ref::Face{top_face}, {-10, -10}, {10, 10}), .distance = 5});
    // The handle is copied now because recording the new feature replaces h.body. The old handle
    // is needed below to show that the union made a new shape and left the target's volume alone.
    const ShapeHandle before = *h.body;
    const FeatureBuildOutput out = build_adding_one_shape(id);
    ASSERT_TRUE(out.body);
    EXPECT_NE(*out.body, before);
    EXPECT_NEAR(h.volume(*out.body), 50000 + 20 * 20 * 5, 1e-6);
    // The block keeps its 6 faces, with the top one now pierced by the boss, which adds 4 sides
    // and a top of its own: 6 + 5 = 11. The boss's bottom face vanishes inside the union.
    EXPECT_EQ(h.face_count(*out.body), 11u);
    EXPECT_NEAR(h.bounds(*out.body).max[2], 15, 1e-5);
    ASSERT_TRUE(out.face_history);
    EXPECT_EQ(out.face_history->faces.size(), 6u) << "every face of the target has an entry";
    EXPECT_NEAR(h.volume(before), 50000, 1e-6) << "the target body is left as it was";
}

TEST_F(ExtrudeEval, BossThatMissesTheBodyIsRefusedAndLeavesNothingBehind) {
    // The block covers 0 to 10 in x and y and the boss 50 to 60, so their union would hold two
    // solids where the target had one. The tool and the union must both be gone after the refusal.
    h.block({0, 0}, {10, 10}, 10);
    const FeatureId id =
        h.add("Far", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {50, 50}, {60, 60}), .distance = 10});
    EXPECT_EQ(fail_leaving_store(id), feature_error(id, "extruded boss does not touch the target body"));
}

TEST_F(ExtrudeEval, BossOnATargetOfTwoLumpsIsAcceptedWhileTheCountHolds) {
    // The target already holds two separate solids; a boss touching one of them keeps two.
    const FeatureId first = h.block({0, 0}, {10, 10}, 10);
    // Without merging, the second block becomes a solid of its own instead of being refused for
    // not touching the first.
    const FeatureId second = h.add("Apart", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {50, 0}, {60, 10}),
                                                        .distance = 10,
                                                        .merge_result = false});
    auto apart = h.evaluate(second);
    ASSERT_TRUE(apart && apart->body);
    // The two-lump target is made directly through the kernel, since the boss feature refuses such
    // a union. The separate block was evaluated but not recorded, so the test owns its shape and
    // releases it once the union exists.
    auto united = h.kernel->boolean(*h.outcomes.at(first).body, *apart->body, BooleanOp::Union);
    ASSERT_TRUE(united.has_value());
    h.kernel->release_shape(*apart->body);
    const ShapeHandle both = *united;
    // Setting the body by hand makes the two-lump shape the target of the next feature.
    h.body = both;
    ASSERT_EQ(*h.kernel->solid_count(both), 2u);

    const FeatureId touching =
        h.add("Touching", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {5, 5}, {20, 8}), .distance = 4});
    const FeatureBuildOutput out = build_adding_one_shape(touching);
    ASSERT_TRUE(out.body);
    EXPECT_EQ(*h.kernel->solid_count(*out.body), 2u);
    // The boss covers x from 5 to 20, but its first 5 mm lie inside the first block. New material
    // is 10 x 3 x 4 = 120 on top of the two blocks of 1000 each.
    EXPECT_NEAR(h.volume(*out.body), 2000 + 10 * 3 * 4, 1e-6);
}

TEST_F(ExtrudeEval, BossWithMergeButNoBodyIsTheNewSolidWithoutACountCheck) {
    const FeatureId id =
        h.add("Boss", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {4, 5}), .distance = 2});
    const FeatureBuildOutput out = build_adding_one_shape(id);
    EXPECT_NEAR(h.volume(*out.body), 40, 1e-9);
    // With no target there is nothing to unite and no earlier number of solids to compare with, so
    // the kernel must not be asked for either.
    EXPECT_EQ(h.kernel->calls("solid_count"), 0u);
    EXPECT_EQ(h.kernel->calls("boolean_with_report"), 0u);
}

// A sketch text is extruded as its lettering: "--" 12 mm high gives two strokes 8 mm long and
// 0.96 mm wide.
TEST_F(ExtrudeEval, ATextIsExtrudedAsItsStrokes) {
    sketch::Sketch s = sketch::new_sketch();
    s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Text{{0, 0}, 12, "--"}});
    // Two strokes are two separate solids. With merging off and no target, that count isn't held
    // against the feature.
    const FeatureId id = h.add(
        "Lettering",
        ExtrudeBoss{.sketch = h.sketch_on(test::xy_plane(), std::move(s)), .distance = 10, .merge_result = false});
    const FeatureBuildOutput out = build_adding_one_shape(id);
    ASSERT_TRUE(out.body);
    // Two strokes of 8 x 0.96 mm, extruded by 10: 2 x 7.68 x 10 = 153.6.
    EXPECT_NEAR(h.volume(*out.body), 153.6, 1e-6);
    EXPECT_EQ(*h.kernel->solid_count(*out.body), 2u);
}

TEST_F(ExtrudeEval, SecondDirectionGrowsTheOtherWayAndItsToolsAreReleased) {
    // Each direction makes its own tool, one from z = 0 up to 10 and one down to -4, and the two
    // are united into a solid of 100 x 14 = 1400. The helper's count shows that both tools are
    // released after the union.
    const FeatureId id = h.add("Boss", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {10, 10}),
                                                   .distance = 10,
                                                   .direction_2 = true,
                                                   .distance_2 = 4});
    const FeatureBuildOutput out = build_adding_one_shape(id);
    const ShapeBounds b = h.bounds(*out.body);
    EXPECT_NEAR(b.min[2], -4, 1e-5);
    EXPECT_NEAR(b.max[2], 10, 1e-5);
    EXPECT_NEAR(h.volume(*out.body), 1400, 1e-6);
    EXPECT_FALSE(out.face_history) << "the union of the two tools keeps no history";
}

TEST_F(ExtrudeEval, EndConditionRefusalsOfABossLeaveTheStoreAsItWas) {
    // No body is built in this test, so the end conditions that measure a target have nothing to
    // measure. One sketch serves all the cases because none of them changes it.
    const SketchId sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {10, 10});
    struct Case {
        ExtrudeEnd end;
        // Chooses which direction gets the end condition under test. When it is set, the first
        // direction keeps its default end and succeeds, so its tool must be released when the
        // second is refused.
        bool second;
        const char* message;
    };
    const Case cases[] = {
        {extrude_end::UpToNext{}, false, "Up to Next is a cut end condition"},
        {extrude_end::ThroughAll{}, false, "through all requires an existing target body"},
        {extrude_end::ThroughAllOneWay{}, false, "through all requires an existing target body"},
        {extrude_end::UpToFace{}, false, "up to face requires an existing target body"},
        {extrude_end::OffsetFromSurface{}, false, "offset from surface requires an existing target body"},
        // The first direction's tool exists when the second direction is refused.
        {extrude_end::UpToNext{}, true, "Up to Next is a cut end condition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ExtrudeBoss boss{.sketch = sketch, .distance = 10};
        (c.second ? boss.end_2 : boss.end) = c.end;
        // Switched on just for the case that sets end_2. The other cases are refused in the first
        // direction, before any tool is made.
        boss.direction_2 = c.second;
        const FeatureId id = h.add("Boss", boss);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.message));
    }
}

TEST_F(ExtrudeEval, KernelFailuresBecomeTheFeatureErrorAndReleaseEveryTool) {
    const FeatureId base = h.block({0, 0}, {10, 10}, 10);
    (void)base;
    // The square lies well inside the block, and a boss of 12 rises 2 above its top, so these
    // features would succeed if no failure were injected.
    const SketchId sketch = h.rect_sketch(test::xy_plane(), {2, 2}, {8, 8});
    const FeatureId boss = h.add("Boss", ExtrudeBoss{.sketch = sketch, .distance = 12});
    // With a single direction the first Boolean with a report is the merge into the target. When
    // it fails, the finished tool is still in the store and must be released on the way out.
    h.kernel->fail_next("boolean_with_report", KernelError::operation_failed("fuse broke"));
    EXPECT_EQ(fail_leaving_store(boss), feature_error(boss, "operation failed: fuse broke"));

    // With two directions the first Boolean unites the two tools, so the failure strikes while
    // both are alive and before the target is touched.
    const FeatureId two = h.add("Two", ExtrudeBoss{.sketch = sketch, .distance = 12, .direction_2 = true});
    h.kernel->fail_next("boolean_with_report", KernelError::operation_failed("tools"));
    EXPECT_EQ(fail_leaving_store(two), feature_error(two, "operation failed: tools"));

    const FeatureId cut =
        h.add("Cut", ExtrudeCut{.sketch = sketch, .distance = 4, .direction_2 = true, .distance_2 = 4});
    h.kernel->fail_next("boolean_with_report", KernelError::operation_failed("cut broke"), 2);
    EXPECT_EQ(fail_leaving_store(cut), feature_error(cut, "operation failed: cut broke"));
    // Whatever is still armed is dropped here, so the single-direction cut below meets just the
    // failure armed for it.
    h.kernel->clear_failures();
    const FeatureId cut_only = h.add("Cut", ExtrudeCut{.sketch = sketch, .distance = 4});
    h.kernel->fail_next("boolean_with_report", KernelError::operation_failed("cut broke"));
    EXPECT_EQ(fail_leaving_store(cut_only), feature_error(cut_only, "operation failed: cut broke"));
}

TEST_F(ExtrudeEval, TheNullKernelsRefusalReachesTheAnswerAsItsText) {
    // The feature function is called directly because the harness evaluates on its own kernel. The
    // document and outcomes are still the harness's, so the sketch resolves as usual and the
    // refusal comes from the extrude call itself.
    NullKernel null;
    const FeatureId id =
        h.add("Boss", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {1, 1}), .distance = 1});
    // An empty body makes this a plain new solid, so the extrusion is the first thing the kernel
    // has to refuse.
    const FeatureBuildContext context{std::nullopt, null, h.doc, h.outcomes};
    auto result = extrude_boss_feature(context, h.node(id), std::get<ExtrudeBoss>(h.node(id).def));
    EXPECT_EQ(error_of(result), feature_error(id, "unsupported by this kernel: extrude (null kernel)"));
}

// ---- cut -----------------------------------------------------------------------------------

TEST_F(ExtrudeEval, CutWithoutABodyIsRefusedFirst) {
    // Even a sketch that does not exist is not looked at.
    const FeatureId id = h.add("Cut", ExtrudeCut{.sketch = SketchId::new_id(), .distance = 5});
    // The order of the checks shows in the message: had the profile been resolved first, the
    // answer would be that the sketch was not found.
    EXPECT_EQ(fail_leaving_store(id), feature_error(id, "cut requires an existing body"));
}

TEST_F(ExtrudeEval, BlindCutRemovesItsDepthAndThroughAllGoesBothWays) {
    h.block({0, 0}, {100, 50}, 10);
    // The sketch lies on the top face at z = 10 with its normal pointing out of the block, so the
    // cut has to be reversed to go down into the material, from 10 to 6.
    const FeatureId pocket = h.add(
        "Pocket", ExtrudeCut{.sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), 10), {10, 10}, {30, 30}),
                             .distance = 4,
                             .reverse = true});
    const FeatureBuildOutput first = build_adding_one_shape(pocket);
    EXPECT_NEAR(h.volume(*first.body), 50000 - 400 * 4, 1e-6);
    ASSERT_TRUE(first.face_history);
    // The history has one entry for each face of the block as it was before the cut. Later
    // features use it to follow references to those faces.
    EXPECT_EQ(first.face_history->faces.size(), 6u);

    // Through all from a sketch plane in the middle of the block: symmetric, so it cuts through
    // whichever way the sketch faces.
    const FeatureId hole =
        h.add("Hole", ExtrudeCut{.sketch = h.circle_sketch(test::offset_plane(test::xy_plane(), 5), {70, 25}, 5),
                                 .distance = 1,
                                 .through_all = true});
    // This cut works on the pocketed body that the first call recorded, so both volumes are
    // missing from the result. The distance of 1 has no effect under through all.
    const FeatureBuildOutput second = build_adding_one_shape(hole);
    // The hole of radius 5 at x = 70 stays clear of the pocket, which ends at x = 30, so it
    // removes a full cylinder of height 10. The face count is the block's 6, the pocket's 4 walls
    // and floor, and the hole's 1 cylindrical wall.
    EXPECT_NEAR(h.volume(*second.body), 50000 - 1600 - kPi * 25 * 10, 1e-3);
    EXPECT_EQ(h.face_count(*second.body), 6u + 5u + 1u);
}

TEST_F(ExtrudeEval, CutUpToNextUsesTheKernelsUpToNextExtrusion) {
    h.block({0, 0}, {100, 50}, 10);
    // The sketch lies in the bottom face and the cut runs up to the top. The distance of 1 must be
    // ignored: a blind cut would remove a tenth of the expected volume.
    const FeatureId id = h.add("Cut", ExtrudeCut{.sketch = h.circle_sketch(test::xy_plane(), {50, 25}, 5),
                                                 .distance = 1,
                                                 .end = extrude_end::UpToNext{}});
    const FeatureBuildOutput out = build_adding_one_shape(id);
    EXPECT_EQ(h.kernel->calls("extrude_up_to_next"), 1u);
    EXPECT_NEAR(h.volume(*out.body), 50000 - kPi * 25 * 10, 1e-3);
}

TEST_F(ExtrudeEval, CutInTwoDirectionsAndTheFirstToolIsReleasedWhenTheSecondFails) {
    h.block({0, 0}, {100, 50}, 10);
    // The plane lies halfway up the block, so both directions have material to remove: 2 mm above
    // it and 1 mm below, 3 mm in all over a strip of 10 x 50.
    const SketchId mid = h.rect_sketch(test::offset_plane(test::xy_plane(), 5), {0, 0}, {10, 50});
    const FeatureId both =
        h.add("Slot", ExtrudeCut{.sketch = mid, .distance = 2, .direction_2 = true, .distance_2 = 1});
    const FeatureBuildOutput out = build_adding_one_shape(both);
    EXPECT_NEAR(h.volume(*out.body), 50000 - 10 * 50 * 3, 1e-6);

    // A second end that cannot be measured fails after the first tool was made.
    GeometryRef stale = test::face_ref(both, h.topology_of(both), 0);
    // A fresh id belongs to no feature in the document, so the reference dangles whatever face
    // index it carries.
    stale.owning_feature = FeatureId::new_id();
    // The first direction is a plain blind cut and succeeds. Just the second one needs the
    // dangling face, which puts the failure at the point where one tool is already in the store.
    const FeatureId broken = h.add(
        "Broken", ExtrudeCut{.sketch = mid, .distance = 2, .direction_2 = true, .end_2 = extrude_end::UpToFace{stale}});
    EXPECT_EQ(fail_leaving_store(broken),
              feature_error(broken, "up to face target reference is dangling (owning feature is missing)"));
}

// ---- end conditions ------------------------------------------------------------------------

TEST_F(ExtrudeEval, UpToFaceReachesThePlaneOfAFaceOfTheTarget) {
    const FeatureId base = h.block({0, 0}, {100, 50}, 10);
    const auto& topology = h.topology_of(base);
    const GeometryRef bottom = test::face_ref(base, topology, test::face_with_normal(topology, {0, 0, -1}));
    const GeometryRef side = test::face_ref(base, topology, test::face_with_normal(topology, {1, 0, 0}));
    const SketchId below = h.rect_sketch(test::offset_plane(test::xy_plane(), -20), {10, 10}, {20, 20});

    // The distance of 1 is replaced by the measured one. From z = -20 to the bottom face at z = 0
    // that is 20, so the boss adds 10 x 10 x 20 = 2000.
    const FeatureId up = h.add("Up", ExtrudeBoss{.sketch = below, .distance = 1, .end = extrude_end::UpToFace{bottom}});
    const FeatureBuildOutput out = build_adding_one_shape(up);
    EXPECT_NEAR(h.bounds(*out.body).min[2], -20, 1e-5);
    EXPECT_NEAR(h.volume(*out.body), 50000 + 100 * 20, 1e-6);

    // The base's faces are followed through the union's history onto the current body.
    const FeatureId parallel =
        h.add("Parallel", ExtrudeBoss{.sketch = below, .distance = 1, .end = extrude_end::UpToFace{side}});
    // The side face has its normal along x and the extrusion runs along z, so the extrusion would
    // never meet that plane and no distance can be measured.
    EXPECT_EQ(fail_leaving_store(parallel),
              feature_error(parallel, "up to face target is parallel to the extrude direction"));
    // Reversed, the extrusion starts at z = -20 and runs down, while the bottom face lies above it
    // at z = 0. A target behind the start is refused rather than reached by turning the direction
    // round.
    const FeatureId behind = h.add(
        "Behind", ExtrudeBoss{.sketch = below, .distance = 1, .reverse = true, .end = extrude_end::UpToFace{bottom}});
    EXPECT_EQ(fail_leaving_store(behind),
              feature_error(behind, "up to face target does not lie ahead of the extrude start plane"));
}

TEST_F(ExtrudeEval, UpToFaceRefusesDanglingAndCurvedFaces) {
    const FeatureId base = h.block({0, 0}, {100, 50}, 10);
    const auto& topology = h.topology_of(base);
    const GeometryRef bottom = test::face_ref(base, topology, test::face_with_normal(topology, {0, 0, -1}));
    const SketchId sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), -5), {0, 0}, {1, 1});
    // This feature is added but not built. Its entry in the outcomes is made by hand, so that the
    // reference finds the feature and an outcome, but no topology to look in.
    const FeatureId unbuilt = h.add("Unbuilt", ExtrudeBoss{.sketch = sketch, .distance = 1});
    GeometryRef no_result = bottom;
    no_result.owning_feature = unbuilt;
    h.outcomes[unbuilt];  // an outcome without topology (a failed feature)
    const FeatureId emptied = h.add("Emptied", ExtrudeBoss{.sketch = sketch, .distance = 1});
    h.outcomes[emptied].topology = std::make_shared<const TopologyDescription>();  // a topology without faces
    // The reference keeps its old face index but now points to an owner whose topology lists no
    // faces, so no index can be found in it.
    GeometryRef gone = bottom;
    gone.owning_feature = emptied;

    // A round boss on the top face gives the target a cylindrical face. That reference resolves,
    // so the refusal comes from the check that the face is planar.
    const FeatureId cyl = h.add(
        "Cylinder",
        ExtrudeBoss{.sketch = h.circle_sketch(test::offset_plane(test::xy_plane(), 10), {50, 25}, 5), .distance = 5});
    h.build(cyl);
    const auto& with_cylinder = h.topology_of(cyl);
    const GeometryRef curved = test::face_ref(
        cyl, with_cylinder,
        test::first_index(with_cylinder.faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; }));

    struct Case {
        GeometryRef face;
        const char* message;
    };
    const Case cases[] = {
        {no_result, "up to face target reference is dangling (owning feature has no topology)"},
        {gone, "up to face target reference is dangling (face no longer exists)"},
        {curved, "up to face target is not a planar face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const FeatureId id =
            h.add("UpTo", ExtrudeBoss{.sketch = sketch, .distance = 1, .end = extrude_end::UpToFace{c.face}});
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.message));
    }
    // Erasing the entry turns the same reference into one whose owner exists in the document but
    // has no outcome at all, which has its own message. It has to come after the loop, where the
    // case without topology needs that entry.
    h.outcomes.erase(unbuilt);
    const FeatureId missing =
        h.add("UpTo", ExtrudeBoss{.sketch = sketch, .distance = 1, .end = extrude_end::UpToFace{no_result}});
    EXPECT_EQ(fail_leaving_store(missing),
              feature_error(missing, "up to face target reference is dangling (owning feature has no rebuild result)"));
}

TEST_F(ExtrudeEval, UpToVertexMeasuresTheVertexLevelAlongTheDirection) {
    const FeatureId base = h.block({0, 0}, {10, 10}, 10);
    const auto& topology = h.topology_of(base);
    // Four corners of the block share each level. The first one found will do, because just the
    // height along the extrude direction counts, not where the vertex lies sideways.
    const auto vertex_at = [&](double z) {
        return test::vertex_ref(base, topology, test::first_index(topology.vertices, [&](const Vec3& v) {
                                    return std::abs(v[2] - z) < 1e-9;
                                }));
    };
    const GeometryRef top = vertex_at(10);
    const GeometryRef bottom = vertex_at(0);
    const SketchId sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {5, 5});
    const Profile profile = *extrude_profile(h.context(), sketch, std::nullopt);
    const FeatureId probe = h.add("Probe", ExtrudeBoss{.sketch = sketch, .distance = 1});
    const FeatureNode node = h.node(probe);
    const auto extent = [&](const GeometryRef& ref, bool reverse, const Profile& p) {
        // The params passed in hold a distance of 1 and symmetric on, so that the test can see
        // both being replaced by the measurement. No body is passed either: a vertex is found
        // through its owner, without a target.
        return extrude_extent(h.context(), node, p, ExtrudeParams{1, reverse, true}, std::nullopt,
                              extrude_end::UpToVertex{ref});
    };

    auto ahead = extent(top, false, profile);
    ASSERT_TRUE(ahead.has_value()) << ahead.error().to_string();
    // From z = 0 to the vertex at z = 10. Symmetric must be cleared, or the 10 would be split to
    // both sides and stop halfway at 5.
    EXPECT_EQ(*ahead, (ExtrudeParams{10, false, false}));
    // Moves the start to z = 15, above the block. Reversed, the vertex at 10 then lies 5 ahead;
    // unreversed, it lies behind and is refused below.
    const Profile above = extrude_direction(profile, extrude_start::Offset{15});
    auto reversed = extent(top, true, above);
    ASSERT_TRUE(reversed.has_value());
    EXPECT_NEAR(reversed->distance, 5, 1e-12);

    const std::string behind = "up to vertex target does not lie ahead of the extrude start plane";
    // A vertex in the start plane gives a distance of zero, which would make an empty solid, so it
    // counts as not ahead.
    EXPECT_EQ(extent(bottom, false, profile).error().text(), behind) << "in the start plane";
    EXPECT_EQ(extent(top, false, above).error().text(), behind);
    EXPECT_EQ(extent(test::edge_ref(base, topology, 0), false, profile).error().text(),
              "up to vertex target is not a vertex");
    GeometryRef unknown = top;
    unknown.owning_feature = FeatureId::new_id();
    EXPECT_EQ(extent(unknown, false, profile).error().kind(), CadError::Kind::DanglingReference);
}

TEST_F(ExtrudeEval, OffsetFromSurfaceStopsShortOfTheFaceAndNamesTheOffset) {
    const FeatureId base = h.block({0, 0}, {10, 10}, 10);
    const auto& topology = h.topology_of(base);
    const GeometryRef bottom = test::face_ref(base, topology, test::face_with_normal(topology, {0, 0, -1}));
    // The sketch lies 2.5 below the bottom face, so the offset is taken from a measured distance
    // of 2.5.
    const SketchId sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), -2.5), {0, 0}, {5, 5});
    const Profile profile = *extrude_profile(h.context(), sketch, std::nullopt);
    const FeatureId probe = h.add("Probe", ExtrudeCut{.sketch = sketch, .distance = 1});
    const auto extent = [&](double offset) {
        return extrude_extent(h.context(), h.node(probe), profile, ExtrudeParams{1, false, false}, h.body,
                              extrude_end::OffsetFromSurface{bottom, offset});
    };
    auto ok = extent(1);
    ASSERT_TRUE(ok.has_value()) << ok.error().to_string();
    // 2.5 to the face less the offset of 1. An offset of 2.5 leaves nothing and one of 3 would end
    // 0.5 behind the start, so both are refused below.
    EXPECT_NEAR(ok->distance, 1.5, 1e-12);
    EXPECT_EQ(extent(2.5).error().text(),
              "offset from surface: an offset of 2.5 mm puts the end at or behind the start plane");
    EXPECT_EQ(extent(3).error().text(),
              "offset from surface: an offset of 3 mm puts the end at or behind the start plane");
    // Comparisons with NaN are false, so a check for an end at or behind the start could let it
    // through. It needs a refusal of its own, with its own message.
    EXPECT_EQ(extent(std::numeric_limits<double>::quiet_NaN()).error().text(),
              "offset from surface: the offset must be finite");
}

TEST_F(ExtrudeEval, ExtentsPassBlindAndUpToNextOfACutThrough) {
    const FeatureId base = h.block({0, 0}, {10, 10}, 10);
    const Profile profile =
        *extrude_profile(h.context(), h.rect_sketch(test::xy_plane(), {0, 0}, {1, 1}), std::nullopt);
    // The values are unlike any measured result, so an end condition that rewrites one of them
    // shows up in the comparison.
    const ExtrudeParams given{7, true, true};
    EXPECT_EQ(*extrude_extent(h.context(), h.node(base), profile, given, h.body, extrude_end::Blind{}), given);
    // Up to Next is refused for a boss, so the node passed along has to be a cut.
    const FeatureId cut = h.add("Cut", ExtrudeCut{});
    EXPECT_EQ(*extrude_extent(h.context(), h.node(cut), profile, given, h.body, extrude_end::UpToNext{}), given);
    // The cube's farthest point from the origin is the opposite corner.
    auto through = extrude_extent(h.context(), h.node(cut), profile, given, h.body, extrude_end::ThroughAllOneWay{});
    ASSERT_TRUE(through.has_value());
    // The corner (10, 10, 10) is sqrt(300), about 17.32, from the profile's origin, which gives a
    // depth of about 79.28. The given reverse is kept, but symmetric is cleared because this end
    // runs one way.
    EXPECT_NEAR(through->distance, 4 * std::sqrt(300.0) + 10, 1e-9);
    EXPECT_EQ(through->reverse, true);
    EXPECT_EQ(through->symmetric, false);
}

// ---- measuring and resolving ---------------------------------------------------------------

TEST(ThroughAllDepth, FourTimesTheFarthestReachPlusTen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto description = [](auto fill) {
        TopologyDescription t;
        fill(t);
        return t;
    };
    struct Case {
        const char* name;
        TopologyDescription topology;
        double depth;
    };
    // Apart from the empty description, each case puts its farthest point at a distance of 5 from
    // the origin, so the depth is 4 x 5 + 10 = 30. With nothing to measure, a fixed 100000 is used
    // instead.
    const Case cases[] = {
        {"nothing listed", {}, 100000.0},
        {"vertex", description([](auto& t) {
             t.vertices = {{1, 0, 0}, {3, 4, 0}};
         }),
         30},
        {"edge sample", description([](auto& t) {
             t.edges.push_back(EdgeInfo{.midpoint = {0, 0, -5}});
         }),
         30},
        {"circle rim", description([](auto& t) {
             // The midpoint sits at the origin, so it can't supply the reach. The 5 has to come
             // from the circle: its center is 2 away and its radius adds 3.
             t.edges.push_back(EdgeInfo{.circle = CircleInfo{.center = {2, 0, 0}, .radius = 3}, .midpoint = {0, 0, 0}});
         }),
         30},
        {"face point", description([](auto& t) {
             t.faces.push_back(FaceInfo{.centroid = {0, 5, 0}});
         }),
         30},
        {"not a number is skipped", description([&](auto& t) {
             // A NaN carried into the maximum could spoil the depth. The bad vertex is passed
             // over, and the other one, 5 away, still counts.
             t.vertices = {{nan, 0, 0}, {0, 3, 4}};
         }),
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This kernel answers with the description it is given, so the handle passed below can be
        // any number and no real shape is needed.
        DescribedKernel kernel(c.topology);
        auto depth = through_all_depth(kernel, ShapeHandle{1}, {0, 0, 0});
        ASSERT_TRUE(depth.has_value());
        EXPECT_DOUBLE_EQ(*depth, c.depth);
    }
    NullKernel null;
    // A kernel that can't describe the shape yields an error, not the fixed depth used for an
    // empty description.
    EXPECT_EQ(through_all_depth(null, ShapeHandle{1}, {0, 0, 0}).error().kind(), CadError::Kind::Kernel);
}

TEST_F(ExtrudeEval, ResolveFaceRefsTracesMatchesAndRefuses) {
    const FeatureId base = h.block({0, 0}, {100, 50}, 10);
    const auto& before = h.topology_of(base);
    const GeometryRef top = test::face_ref(base, before, test::face_with_normal(before, {0, 0, 1}));
    const GeometryRef side = test::face_ref(base, before, test::face_with_normal(before, {1, 0, 0}));
    const FeatureId probe = h.add("Probe", ExtrudeCut{});
    // The node is held by value, because the document gets another feature and is reordered below
    // while the probe must stay the one that asks.
    const FeatureNode node = h.node(probe);

    // Directly after the owner the stored index is taken as it is; twice is once.
    const GeometryRef refs[] = {top, side, top};
    auto direct = resolve_face_refs(h.context(), node, *h.body, refs);
    ASSERT_TRUE(direct.has_value()) << direct.error().to_string();
    // The answer lists face indices in ascending order without repeats, so the expected pair is
    // sorted too.
    std::vector<std::uint32_t> expected{top.hint.index_at_creation, side.hint.index_at_creation};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(direct->faces, expected);
    // The counters count references, not faces: the three references include the top face twice,
    // while the list of faces has two entries.
    EXPECT_EQ(direct->direct, 3u);
    EXPECT_EQ(direct->matched, 0u);
    EXPECT_EQ(resolve_face_refs(h.context(), node, *h.body, {})->faces.size(), 0u);

    // After a cut on the same body without history the references are matched again.
    const FeatureId pocket = h.add(
        "Pocket", ExtrudeCut{.sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), 10), {10, 10}, {20, 20}),
                             .distance = 2,
                             .reverse = true});
    h.build(pocket);
    // The features stand in the order base, probe, pocket. References are followed through the
    // features between their owner and the one that asks, so the pocket has to come before the
    // probe to take part.
    std::swap(h.doc.features[1], h.doc.features[2]);  // the probe now follows the pocket
    h.outcomes.at(pocket).history.reset();
    auto matched = resolve_face_refs(h.context(), node, *h.body, std::span<const GeometryRef>(&side, 1));
    ASSERT_TRUE(matched.has_value()) << matched.error().to_string();
    EXPECT_EQ(matched->matched, 1u);
    // The index found belongs to the pocket's topology, not the base's, and must be looked up
    // there. The normal shows that the same side of the block was found again.
    EXPECT_EQ(h.topology_of(pocket).faces.at(matched->faces[0]).normal, (Vec3{1, 0, 0}));

    // A history that removed the face: dangling.
    h.outcomes.at(pocket).history = ShapeHistory{.faces = {{side.hint.index_at_creation, {}}}, .edges = {}};
    // An empty list of successors means the face was deleted. The side face is in fact still on
    // the body, so the error shows that a recorded deletion is final and matching by shape isn't
    // tried after it.
    EXPECT_EQ(resolve_face_refs(h.context(), node, *h.body, std::span<const GeometryRef>(&side, 1)).error().to_string(),
              feature_error(probe, fmt::format("a face reference to feature {}'s geometry no longer exists (removed by "
                                               "an upstream boolean operation)",
                                               base.to_string())));
    // No trace and nothing on the body to match.
    h.outcomes.at(pocket).history.reset();
    // A body that lists no faces leaves the matching without candidates. This message differs from
    // the one above because no history says that the face was removed.
    DescribedKernel bare({});
    const FeatureBuildContext on_bare{h.body, bare, h.doc, h.outcomes};
    EXPECT_EQ(resolve_face_refs(on_bare, node, ShapeHandle{1}, std::span<const GeometryRef>(&side, 1)).error().text(),
              "a face reference no longer matches the model (topology changed)");
}

TEST_F(ExtrudeEval, BodyListFindsTheLastShapeOfABodyAndMovedCopies) {
    const FeatureId a = h.block({0, 0}, {10, 10}, 10, "A");
    const FeatureId b = h.block({0, 0}, {10, 10}, 5, "B");  // same body, later shape
    // A body's id has the same bytes as the id of the feature that began it. Both blocks belong to
    // this one, so the lookup has to choose the later outcome, B's.
    const BodyId body(a.bytes());
    const FeatureNode node = h.node(b);
    EXPECT_EQ(*body_list(h.context(), node, body), *h.outcomes.at(b).body);

    const BodyId copy = BodyId::new_id();
    const FeatureId move = h.add("Move", MoveCopyBody{.bodies = {body}, .copies = 1, .copy_body_ids = {copy}});
    // The outcome is written by hand in place of a real move. The copy's id and the extra shape
    // are paired by their position in the two lists, so the made-up handle 777 has to come back
    // for the copy, while the source body keeps the main shape.
    h.outcomes[move] = FeatureOutcome{.body = h.body, .extra_shapes = {ShapeHandle{777}}, .body_id = body};
    EXPECT_EQ(*body_list(h.context(), node, copy), ShapeHandle{777});

    const BodyId unknown = BodyId::new_id();
    // The message shows the first 8 characters of the body's id and blames the feature whose node
    // was passed in.
    EXPECT_EQ(body_list(h.context(), node, unknown).error().to_string(),
              feature_error(b, fmt::format("body FeatureId({}) has no rebuilt body (it was consumed or never built)",
                                           unknown.to_string().substr(0, 8))));
}

TEST_F(ExtrudeEval, ProfileErrorsPassThroughUnchanged) {
    const SketchId missing = SketchId::new_id();
    auto none = extrude_profile(h.context(), missing, std::nullopt);
    EXPECT_EQ(none.error().to_string(),
              fmt::format("reference could not be resolved: sketch {} not found", missing.debug()));
    const SketchId sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {10, 10});
    // An empty selection differs from no selection: std::nullopt takes the sketch as it is, while
    // a list without entries is refused rather than read as everything.
    auto empty = extrude_profile(h.context(), sketch, std::vector<ContourFingerprint>{});
    EXPECT_EQ(empty.error().text(), "extrude selected_contours is empty; select at least one contour");
    const std::size_t shapes = h.kernel->live_shapes();
    const FeatureId id = h.add("Boss", ExtrudeBoss{.sketch = missing, .distance = 1});
    // The text equals the bare profile error, without the "feature ... failed" prefix that other
    // refusals in these tests carry.
    EXPECT_EQ(fail_leaving_store(id), none.error().to_string());
    EXPECT_EQ(h.kernel->live_shapes(), shapes);
}

TEST(RequireExistingBody, NamesTheKindLabel) {
    // The node is built by hand, since the check needs just its id and the kind of its definition.
    // The message names the kind, "Fillet", and not the feature's own name, "Fillet1".
    const FeatureNode fillet{
        .id = FeatureId::new_id(), .name = "Fillet1", .def = Fillet{}, .suppressed = false, .status = {}};
    EXPECT_EQ(require_existing_body(std::nullopt, fillet).error().to_string(),
              fmt::format("feature {} failed: Fillet requires an existing body", fillet.id.debug()));
    // With a body present the check hands back the same handle, so a caller can test for the body
    // and fetch it in one step.
    EXPECT_EQ(*require_existing_body(ShapeHandle{3}, fillet), ShapeHandle{3});
    EXPECT_EQ(kernel_error_to_core_error(KernelError::io("disk")).to_string(), "geometry kernel: io: disk");
}

}  // namespace
}  // namespace cad
