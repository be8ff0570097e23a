// The feature evaluator: datum order, dispatch by kind and the answers it assembles.

#include <gtest/gtest.h>

#include "features/evaluator.h"
#include "geometry/null_kernel.h"
#include "part_harness.h"

namespace cad {
namespace {

using namespace test;

// Evaluates one feature at a time against the harness's document, without running a whole rebuild.
// Each test adds features in tree order, then passes the id of one to run, which looks up its node
// and hands it to the evaluator with a context from the harness. The answer is either a build
// result, holding a body or reference geometry, or an error that names the feature.
class Evaluator : public ::testing::Test, public PartHarness {
protected:
    FeatureBuildResult run(const FeatureId& id) { return feature_evaluator().evaluate_feature(context(), node(id)); }
};

TEST_F(Evaluator, DatumBelowTheFeatureIsRefusedBeforeAnyKernelWork) {
    const FeatureId boss =
        add("Boss-Extrude1", ExtrudeBoss{.sketch = rect_sketch(xy_plane(), {0, 0}, {10, 10}), .distance = 5});
    // Added after the extrude, so it sits below it in the tree. The sketch is moved onto it
    // afterwards, which creates the forbidden upward reference.
    const FeatureId plane = add("Plane1", ReferencePlane{.plane = offset_plane(xy_plane(), 5)});
    // The extrude's sketch now rests on the plane below it.
    doc.sketches.begin()->second.plane = plane_ref::Datum{.value = plane};
    // Taken after the setup and just before the run, so that an equal count afterwards proves the
    // refusal came without a single kernel call.
    const std::size_t calls = kernel->total_calls();
    auto result = run(boss);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              "'Boss-Extrude1' uses 'Plane1', which is below it in the feature tree; a feature can only "
              "use datums above it");
    // The error belongs to the feature that uses the datum, not to the datum.
    EXPECT_EQ(result.error().feature_id(), boss);
    EXPECT_EQ(kernel->total_calls(), calls);

    // A datum built on itself.
    doc.features[1].def = ReferencePlane{.plane = plane_ref::Datum{.value = plane}};
    // A plane that refers to itself is not below itself, so it gets its own message instead of the
    // ordering one.
    auto self = run(plane);
    ASSERT_FALSE(self);
    EXPECT_EQ(self.error().text(), "'Plane1' is built on itself");
}

TEST_F(Evaluator, ExtrudeThroughTheDispatcherMakesTheBlock) {
    const FeatureId boss = add("Boss", ExtrudeBoss{.sketch = rect_sketch(xy_plane(), {0, 0}, {20, 10}), .distance = 5});
    auto result = run(boss);
    ASSERT_TRUE(result) << result.error().to_string();
    ASSERT_TRUE(result->body);
    // 20 x 10 x 5 = 1000.
    EXPECT_NEAR(volume(*result->body), 1000, 1e-6);
    EXPECT_EQ(face_count(*result->body), 6u);
    // Counted while the result is still in scope: the finished body is the one shape left, so any
    // intermediate shape must have been released by then.
    EXPECT_EQ(kernel->live_shapes(), 1u);
}

TEST_F(Evaluator, ReferencePlaneAnswersOnlyItsPlane) {
    block({0, 0}, {10, 10}, 4);
    const FeatureId plane = add("Plane1", ReferencePlane{.plane = offset_plane(xy_plane(), 7)});
    auto result = run(plane);
    ASSERT_TRUE(result) << result.error().to_string();
    // The part already has a block, yet the plane's answer must not carry a body.
    EXPECT_FALSE(result->body);
    ASSERT_TRUE(result->reference_plane);
    EXPECT_NEAR(result->reference_plane->origin[2], 7, 1e-12);
    EXPECT_FALSE(result->reference_axis || result->reference_point || result->coordinate_system);
}

TEST_F(Evaluator, FilletOnAnEmptyPartAsksForABody) {
    // The fillet is the sole feature, so there is no earlier body for it to work on.
    const FeatureId fillet = add("Fillet1", Fillet{});
    auto result = run(fillet);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "Fillet requires an existing body");
    EXPECT_EQ(result.error().feature_id(), fillet);
}

TEST_F(Evaluator, KernelRefusalsReachTheAnswerAsTheKernelWroteThem) {
    const FeatureId boss = add("Boss", ExtrudeBoss{.sketch = rect_sketch(xy_plane(), {0, 0}, {20, 10}), .distance = 5});
    NullKernel null;
    // Built by hand instead of through run, so that the null kernel replaces the harness's while
    // the document and outcomes stay the same.
    const FeatureBuildContext ctx{std::nullopt, null, doc, outcomes};
    auto result = feature_evaluator().evaluate_feature(ctx, node(boss));
    ASSERT_FALSE(result);
    // The kernel's text arrives with no feature name or label put in front; the feature is
    // attached through the id alone.
    EXPECT_EQ(result.error().text(), "unsupported by this kernel: extrude (null kernel)");
    EXPECT_EQ(result.error().feature_id(), boss);
}

}  // namespace
}  // namespace cad
