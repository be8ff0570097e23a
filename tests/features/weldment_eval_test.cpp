// Weldment members on the real kernel: the three cross-sections, how a member's section is
// turned about its line, zero-length lines, and the refusals of paths and profiles, each
// leaving the store as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "features/plane_eval.h"
#include "features/weldment_eval.h"
#include "part_harness.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::PartHarness;

// Each fixture test draws a path sketch into a part, adds a weldment feature that refers to it,
// and evaluates the stored node directly with weldment_feature. The resulting bodies are then
// measured through the same part by volume, bounds and face count, or the error text is compared
// in full. Counters on the kernel for sweeps and live shapes show whether work was started and
// whether intermediate shapes were released. A final plain test checks how outlines become closed
// contours, with no part or kernel involved.
struct Segment {
    Vec2 a, b;
};

class WeldmentEval : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object per test, so sketches, features, sweep counts and
    // live shapes start afresh in each one.
    PartHarness h;

    // Stores the segments as line entities in a new sketch on the given plane and returns the
    // sketch's id. Entities are keyed by their new ids, so the order of the vector carries over to
    // the path only when the ids count up.
    SketchId path(std::vector<Segment> lines, PlaneRef plane = test::xy_plane()) {
        sketch::Sketch s = sketch::new_sketch();
        for (const Segment& l : lines)
            s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{l.a, l.b}});
        return h.sketch_on(std::move(plane), std::move(s));
    }
    FeatureId weldment(SketchId sketch, WeldmentProfile profile) {
        return h.add("Weldment", Weldment{.path_sketch = sketch, .profile = profile});
    }
    // Evaluates a feature already added to h, reading its definition back from the node. std::get
    // throws if the node holds another kind of feature, so the id must come from weldment().
    FeatureBuildResult run(const FeatureId& id) const {
        const FeatureNode& node = h.node(id);
        return weldment_feature(h.context(), node, std::get<Weldment>(node.def));
    }
    // Builds the full text of an error that the weldment itself reports, including the feature's
    // id, so a comparison also proves that the right feature is blamed.
    static std::string feature_error(const FeatureId& id, std::string_view message) {
        return fmt::format("feature {} failed: {}", id.debug(), message);
    }
};

// The legs differ in length, so swapping the section's axes would change the bounds. The section
// area is 20 * 3 + 30 * 3 - 9 = 141, the 9 being the 3 by 3 corner both legs share.
constexpr WeldmentProfile kAngle{
    .kind = WeldmentProfileKind::Angle, .width_mm = 30, .height_mm = 20, .thickness_mm = 3};

TEST_F(WeldmentEval, EachSectionIsSweptAlongTheLineAndTurnedByTheSketchPlane) {
    // The rows below fill these fields by position, so a reordered field needs every row changed.
    struct Case {
        const char* name;
        WeldmentProfile profile;
        Segment line;
        PlaneRef plane;
        // Area of the cross-section, worked out by hand. For the tube it is the outer 20 * 30 less
        // the 16 * 26 hole, 184; for the channel, a web of 30 - 2 * 3 = 24 by 3 plus two 20 by 3
        // flanges, 192.
        double area;
        // One face per side of the outline plus two end caps: the angle has 6 + 2 = 8, the channel
        // 8 + 2 = 10, and the tube 4 outside, 4 inside and 2 caps.
        std::size_t faces;
        Vec3 min, max;
    };
    const Case cases[] = {
        // Along the sketch's first axis the section's first axis is the sketch's second one,
        // and its second axis the sketch normal.
        {"square tube centred on the line",
         {WeldmentProfileKind::SquareTube, 20, 30, 2},
         {{0, 0}, {100, 0}},
         test::xy_plane(),
         20 * 30 - 16 * 26,
         10,
         {0, -10, -15},
         {100, 10, 15}},
        {"angle from the line",
         kAngle,
         {{0, 0}, {100, 0}},
         test::xy_plane(),
         20 * 3 + 30 * 3 - 9,
         8,
         {0, 0, 0},
         {100, 30, 20}},
        {"channel from the line",
         {WeldmentProfileKind::Channel, 20, 30, 3},
         {{0, 0}, {100, 0}},
         test::xy_plane(),
         24 * 3 + 2 * 20 * 3,
         10,
         {0, 0, 0},
         {100, 20, 30}},
        // Along the second axis: the first axis itself remains; the section's second axis is
        // then against the sketch normal.
        {"angle along the second axis",
         kAngle,
         {{0, 0}, {0, 100}},
         test::xy_plane(),
         141,
         8,
         {0, 0, -20},
         {30, 100, 0}},
        // On XZ (first axis x, second z, normal -y).
        {"angle on XZ",
         kAngle,
         {{0, 0}, {100, 0}},
         plane_ref::Reference{RefPlane::XZ},
         141,
         8,
         {0, -20, 0},
         {100, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A part of its own for each case keeps the live shape count at the end of the loop body
        // independent of earlier cases.
        PartHarness part;
        sketch::Sketch s = sketch::new_sketch();
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{c.line.a, c.line.b}});
        const FeatureId id =
            part.add("Weldment", Weldment{.path_sketch = part.sketch_on(c.plane, std::move(s)), .profile = c.profile});
        const FeatureNode& node = part.node(id);
        auto out = weldment_feature(part.context(), node, std::get<Weldment>(node.def));
        ASSERT_TRUE(out.has_value()) << out.error().to_string();
        ASSERT_TRUE(out->body);
        EXPECT_TRUE(out->extra_bodies.empty());
        // Every line in the table is 100 long, so the volume is the section area times 100.
        EXPECT_NEAR(part.volume(*out->body), c.area * 100, 1e-6);
        EXPECT_EQ(part.face_count(*out->body), c.faces);
        const ShapeBounds b = part.bounds(*out->body);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min[k], c.min[k], 1e-5) << k;
            EXPECT_NEAR(b.max[k], c.max[k], 1e-5) << k;
        }
        // Only the returned body may remain; a section or path shape left behind by the sweep
        // would raise the count.
        EXPECT_EQ(part.kernel->live_shapes(), 1u);
    }
}

TEST_F(WeldmentEval, AnObliqueLineTurnsTheSectionAboutItself) {
    // d = (0.6, 0.8, 0): the section's first axis is x without its part along d, (0.8, -0.6, 0),
    // and its second axis d x that, -z.
    const FeatureId id = weldment(path({{{0, 0}, {30, 40}}}), kAngle);
    auto out = run(id);
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    // The line is a 30-40-50 triangle's long side, so the member is 50 long and its volume is 141
    // * 50 = 7050.
    EXPECT_NEAR(h.volume(*out->body), 141 * 50, 1e-6);
    const ShapeBounds b = h.bounds(*out->body);
    EXPECT_NEAR(b.min[2], -20, 1e-5);
    EXPECT_NEAR(b.max[2], 0, 1e-5);
    // The width runs from the start along (0.8, -0.6): the far corner of the flange at the end.
    EXPECT_NEAR(b.max[0], 30 + 30 * 0.8, 1e-5);
    // The lowest point lies at the start of the line, where the width reaches y = 0 - 18; at the
    // end the same corner is at 40 - 18 = 22.
    EXPECT_NEAR(b.min[1], -30 * 0.6, 1e-5);
}

TEST_F(WeldmentEval, ZeroLengthLinesMakeNoMemberAndTheOthersFollowThePath) {
    // The chain through the lines starts at the first line in entity order: ids that count up
    // make that the line from the origin.
    const test::SeededIds ids;
    const std::size_t before = h.kernel->live_shapes();
    const FeatureId id = weldment(path({{{0, 0}, {100, 0}}, {{100, 0}, {100, 0}}, {{100, 0}, {100, 50}}}), kAngle);
    auto out = run(id);
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    ASSERT_TRUE(out->body);
    // The first member is returned as body and later ones in extra_bodies. The check must be fatal
    // because element 0 is read below.
    ASSERT_EQ(out->extra_bodies.size(), 1u);
    // Three lines but two sweeps: the zero-length one is dropped before the kernel is asked for
    // anything.
    EXPECT_EQ(h.kernel->calls("sweep"), 2u);
    EXPECT_EQ(h.kernel->live_shapes(), before + 2);
    // The first member along x, the second along y, each starting at its line's start.
    const ShapeBounds first = h.bounds(*out->body);
    EXPECT_NEAR(first.min[0], 0, 1e-5);
    EXPECT_NEAR(first.max[0], 100, 1e-5);
    const ShapeBounds second = h.bounds(out->extra_bodies[0]);
    EXPECT_NEAR(second.min[1], 0, 1e-5);
    EXPECT_NEAR(second.max[1], 50, 1e-5);
    EXPECT_NEAR(second.min[0], 100, 1e-5);
    EXPECT_NEAR(h.volume(out->extra_bodies[0]), 141 * 50, 1e-6);
    EXPECT_FALSE(out->face_history);
}

TEST_F(WeldmentEval, RefusalsComeBeforeAnySweepAndLeaveTheStoreAsItWas) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string bad_profile = "weldment profile dimensions must be finite and have positive wall thickness";
    // Two walls of 10 use up the whole width of 20, leaving no hollow.
    const WeldmentProfile thick_tube{WeldmentProfileKind::SquareTube, 20, 20, 10};

    sketch::Sketch with_arc = sketch::new_sketch();
    with_arc.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{{0, 0}, {10, 0}}});
    // The arc meets the line's end at (10, 0), so the path has no gap and the refusal comes from
    // the kind of entity.
    with_arc.entities.emplace(SketchEntityId::new_id(),
                              sketch::Entity{.geo = sketch::Arc{{10, 10}, {10, 0}, {20, 10}}});
    const SketchId arc_path = h.sketch_on(test::xy_plane(), std::move(with_arc));
    const SketchId circle_path = h.circle_sketch(test::xy_plane(), {0, 0}, 5);
    // This id is never added to the part, so looking it up fails.
    const SketchId missing = SketchId::new_id();
    const SketchId line = path({{{0, 0}, {100, 0}}});
    const SketchId points_only = path({{{5, 5}, {5, 5}}, {{5, 5}, {5, 5}}});

    struct Case {
        const char* name;
        SketchId sketch;
        WeldmentProfile profile;
        std::string message;
    };
    // The row with only zero-length lines also carries the bad tube profile, yet expects the
    // path's message: the path is checked before the profile.
    const Case cases[] = {
        {"a wall of half the width", line, thick_tube, bad_profile},
        {"no wall", line, {WeldmentProfileKind::Channel, 20, 30, 0}, bad_profile},
        {"an angle leg not wider than two walls", line, {WeldmentProfileKind::Angle, 6, 20, 3}, bad_profile},
        {"a width that is not a number", line, {WeldmentProfileKind::Angle, nan, 20, 3}, bad_profile},
        {"only zero-length lines, whatever the profile", points_only, thick_tube,
         "weldment path contains no non-zero-length segments"},
        {"an arc in the path", arc_path, kAngle, "weldment path must contain only sketch lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = weldment(c.sketch, c.profile);
        auto out = run(id);
        ASSERT_FALSE(out.has_value());
        EXPECT_EQ(out.error().to_string(), feature_error(id, c.message));
    }
    // The path sketch's own problems pass through unchanged.
    for (const SketchId sketch : {missing, circle_path}) {
        const FeatureId id = weldment(sketch, kAngle);
        auto out = run(id);
        ASSERT_FALSE(out.has_value());
        // The expected text depends on the sketch. The missing one has no frame, and that lookup's
        // own error is expected; the circle's sketch has one, so the path's complaint about
        // circles is. Neither carries the "feature ... failed" prefix.
        const auto frame = sketch_frame(h.context(), sketch);
        const std::string expected = frame ? "sweep path sketch may not contain a circle" : frame.error().to_string();
        EXPECT_EQ(out.error().to_string(), expected);
    }
    // Checked before the forced failure below, which does reach the sweep and would spoil this
    // count.
    EXPECT_EQ(h.kernel->calls("sweep"), 0u);
    EXPECT_EQ(h.kernel->live_shapes(), 0u);

    // The path and profile are both valid here, so the evaluation gets as far as the sweep. The
    // kernel's error must come back wrapped with the feature's id, and the shapes made up to then
    // must be released.
    h.kernel->fail_next("sweep", KernelError::operation_failed("the pipe twisted"));
    const FeatureId failing = weldment(line, kAngle);
    auto out = run(failing);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().to_string(), feature_error(failing, "operation failed: the pipe twisted"));
    EXPECT_EQ(h.kernel->live_shapes(), 0u);
}

TEST(WeldmentProfile, OutlinesArePolygonsClosedBackToTheirFirstPoint) {
    const Plane plane{{1, 2, 3}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Vec2> triangle{{0, 0}, {4, 0}, {0, 3}};
    const std::vector<Vec2> square{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    const Profile one = weldment_profile(plane, triangle);
    ASSERT_EQ(one.contours.size(), 1u);
    EXPECT_EQ(one.plane, plane);
    const auto& segs = one.contours[0].segments;
    ASSERT_EQ(segs.size(), 3u);
    // Three points give three segments; the last is added to join (0, 3) back to (0, 0), since the
    // outline does not repeat its first point.
    EXPECT_EQ(segs[2], CurveSeg(CurveSeg::Line{{0, 3}, {0, 0}}));
    const Profile two = weldment_profile(plane, triangle, square);
    ASSERT_EQ(two.contours.size(), 2u);
    // A second outline becomes a second contour and leaves the first unchanged.
    EXPECT_EQ(two.contours[0], one.contours[0]);
    EXPECT_EQ(two.contours[1].segments.back(), CurveSeg(CurveSeg::Line{{1, 2}, {1, 1}}));
}

}  // namespace
}  // namespace cad
