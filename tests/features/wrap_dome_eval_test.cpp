// Wraps and domes on the real kernel: sketches embossed and debossed on planar and cylindrical
// faces (volumes of the added and removed material), the slices a cylindrical wrap is built
// from, spherical and elliptical caps and dents on a circular face, and the refusals, each of
// which leaves the kernel's store as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "features/wrap_dome_eval.h"
#include "part_harness.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::face_ref;
using test::offset_plane;
using test::PartHarness;
using test::xy_plane;

using cad::test::kPi;

// Only the id matters here: the slice tests hand the contour to wrap_slices directly, and the
// refusal test compares this id with the one carried by the error.
FeatureNode bare_node() { return FeatureNode{.id = FeatureId::new_id(), .name = "Wrap", .def = WrapFeature{}}; }

// Segment i runs from point i to the next one, and the modulo brings the last segment back to
// point 0, so callers must not repeat the first point. Tests rely on this numbering when they
// replace a segment by index; a replacement has to keep the same end points to leave the loop
// closed.
Contour polygon_contour(const std::vector<Vec2>& points) {
    Contour c;
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.segments.emplace_back(CurveSeg::Line{points[i], points[(i + 1) % points.size()]});
    }
    return c;
}

class WrapDomeEval : public ::testing::Test {
protected:
    // googletest makes a new fixture object for each test, so features, bodies, call counts and
    // armed failures do not carry over between tests. Within one test they do, which is why the
    // loops below count calls relative to a value read beforehand.
    PartHarness h;

    // Each side becomes a separate line entity with an id of its own, and no constraint ties them
    // together. The outline is closed only because neighbouring lines are given exactly equal end
    // coordinates.
    SketchId polygon_sketch(const std::vector<Vec2>& points, PlaneRef plane = xy_plane()) {
        sketch::Sketch s = sketch::new_sketch();
        for (std::size_t i = 0; i < points.size(); ++i) {
            s.entities.emplace(SketchEntityId::new_id(),
                               sketch::Entity{.geo = sketch::Line{points[i], points[(i + 1) % points.size()]}});
        }
        return h.sketch_on(std::move(plane), std::move(s));
    }
    // A cylinder standing on the XY plane about the z axis.
    FeatureId cylinder(double radius, double height) {
        const FeatureId id =
            h.add("Cylinder", ExtrudeBoss{.sketch = h.circle_sketch(xy_plane(), {0, 0}, radius), .distance = height});
        // Built at once, since side_face and top_face look their face up in the owner's topology
        // and volume_change measures against the current body.
        h.build(id);
        return id;
    }
    // Takes the first cylindrical face in the owner's topology, so the owner should have a single
    // one if the choice is to be clear.
    GeometryRef side_face(const FeatureId& owner) {
        const TopologyDescription& t = h.topology_of(owner);
        return face_ref(
            owner, t, test::first_index(t.faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; }));
    }
    GeometryRef top_face(const FeatureId& owner) {
        const TopologyDescription& t = h.topology_of(owner);
        return face_ref(owner, t, test::face_with_normal(t, {0, 0, 1}));
    }
    // Adds the node without evaluating it. The returned id goes to evaluate or expect_refused, so
    // a wrap that is meant to fail can be described in the same way as one that works.
    FeatureId wrap(SketchId sketch, GeometryRef face, WrapMode mode, double depth) {
        return h.add("Wrap", WrapFeature{.sketch = sketch, .face = std::move(face), .mode = mode, .depth = depth});
    }
    FeatureId dome(GeometryRef face, double height, bool reverse = false, bool elliptical = false) {
        return h.add("Dome",
                     Dome{.face = std::move(face), .height = height, .reverse = reverse, .elliptical = elliptical});
    }
    // Evaluates through the program's evaluator and checks what the store holds afterwards:
    // exactly the answer's body on success, what it held before on failure.
    FeatureBuildResult evaluate(const FeatureId& id) {
        // Counted anew on each call, so an answer that a test has not released yet does not upset
        // the next check. A helper solid left behind by a successful evaluation would make the
        // difference 2 or more, and one left by a failure would make it 1 instead of 0.
        const std::size_t before = h.kernel->live_shapes();
        auto result = h.evaluate(id);
        EXPECT_EQ(h.kernel->live_shapes(), before + (result ? 1 : 0));
        return result;
    }
    void expect_refused(const FeatureId& id, const std::string& text) {
        auto result = evaluate(id);
        // The fatal assertion leaves this helper before error() is read from a result that holds a
        // value. It ends the helper alone; the calling test goes on with its next line.
        ASSERT_FALSE(result) << "expected: " << text;
        EXPECT_EQ(result.error().kind(), CadError::Kind::Feature);
        EXPECT_EQ(result.error().text(), text);
    }
    // The volume the answer adds to (or removes from) the current body; the answer is released.
    double volume_change(const FeatureBuildOutput& out) {
        // Both volumes are read before the release, after which the answer's body must not be
        // used. Tests therefore query bounds and face counts first and call this last. Material
        // added gives a positive number, material removed a negative one.
        const double change = h.volume(*out.body) - h.volume(*h.body);
        h.kernel->release_shape(*out.body);
        return change;
    }
};

// ---- wrap slices ------------------------------------------------------------------------------

TEST(WrapSlices, UprightRectangleIsOneBlock) {
    const FeatureNode node = bare_node();
    const Contour rect = polygon_contour({{2, -3}, {12, -3}, {12, 4}, {2, 4}});
    auto slices = wrap_slices(node, &rect, 10, 10, 12);
    ASSERT_TRUE(slices) << slices.error().to_string();
    ASSERT_EQ(slices->size(), 1u);
    // The comparison is exact: an upright rectangle's corner coordinates must arrive unchanged,
    // with x still starting at 2 rather than shifted to zero.
    EXPECT_EQ((*slices)[0], (WrapSlice{.x_start = 2, .x_end = 12, .spans = {{-3, 4}}}));
}

TEST(WrapSlices, OtherShapesAreCutIntoThirtyTwoSlicesAtTheirMiddles) {
    const FeatureNode node = bare_node();
    // A triangle on [0, 10]: the span at x is the height of the triangle there.
    const Contour triangle = polygon_contour({{0, 0}, {10, 0}, {5, 10}});
    auto slices = wrap_slices(node, &triangle, 10, 10, 12);
    ASSERT_TRUE(slices);
    ASSERT_EQ(slices->size(), 32u);
    // Each slice is 0.3125 wide. Slice 0 has its middle at 0.15625, where the triangle is 0.3125
    // high; slices 15 and 16 lie on either side of the apex at x = 5, with middles at 4.84375 and
    // 5.15625, and both are 9.6875 high.
    const double w = 10.0 / 32;
    for (std::size_t k = 0; k < 32; ++k) {
        const WrapSlice& s = (*slices)[k];
        EXPECT_DOUBLE_EQ(s.x_start, k * w);
        const double m = (k + 0.5) * w;
        ASSERT_EQ(s.spans.size(), 1u);
        EXPECT_NEAR(s.spans[0].first, 0, 1e-12);
        EXPECT_NEAR(s.spans[0].second, m < 5 ? 2 * m : 2 * (10 - m), 1e-12);
    }
    // Compared exactly, so the last slice has to end on the sketch's own edge, with no rounding
    // error from adding up widths.
    EXPECT_EQ(slices->back().x_end, 10);

    // A U shape: two spans where both arms stand, one across the base below them.
    const Contour u = polygon_contour({{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}});
    auto u_slices = wrap_slices(node, &u, 10, 10, 12);
    ASSERT_TRUE(u_slices);
    ASSERT_EQ(u_slices->size(), 32u);
    // Spans are cut along y at a fixed x. The first slice's middle, 0.14, falls in the left arm
    // and gives 0 to 9; slice 16 has its middle at 4.64, between the arms at 3 and 6, and meets
    // just the base from 0 to 3.
    EXPECT_EQ(u_slices->front().spans, (std::vector<std::pair<double, double>>{{0, 9}}));
    EXPECT_EQ((*u_slices)[16].spans, (std::vector<std::pair<double, double>>{{0, 3}}));

    // A tilted square is not axis-aligned: sliced too, arcs and conics by their chords.
    Contour diamond = polygon_contour({{0, 0}, {5, -5}, {10, 0}, {5, 5}});
    // The arc and the conic keep the end points of the lines they replace, so the loop stays
    // closed and the chords are the original diamond's sides.
    diamond.segments[0] = CurveSeg::Arc{.center = {5, 0}, .start = {0, 0}, .end = {5, -5}};
    diamond.segments[1] = CurveSeg::Conic{.start = {5, -5}, .control = {10, -5}, .end = {10, 0}, .weight = 0.7};
    auto diamond_slices = wrap_slices(node, &diamond, 10, 10, 12);
    ASSERT_TRUE(diamond_slices);
    EXPECT_EQ(diamond_slices->size(), 32u);
    // Slice 15 has its middle at 4.84375, where the chord from (0, 0) to (5, -5) is at y =
    // -4.84375. The arc itself would be at about -4.998 there, so this value tells the two apart.
    EXPECT_NEAR((*diamond_slices)[15].spans.at(0).first, -(5 - 5.0 / 32), 1e-12);
}

TEST(WrapSlices, Refusals) {
    const FeatureNode node = bare_node();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Contour circle;
    circle.segments.emplace_back(CurveSeg::Circle{.center = {0, 0}, .radius = 3});
    Contour empty_spline = polygon_contour({{0, 0}, {4, 0}, {4, 4}});
    // A default spline has no points to take a chord from. It replaces the closing side, while the
    // two lines before it remain valid.
    empty_spline.segments[2] = CurveSeg::Spline{};
    const Contour rect = polygon_contour({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // All x are equal, so the contour has height but no width to divide into slices.
    const Contour vertical = polygon_contour({{1, 0}, {1, 5}, {1, 9}});
    // All y are 2, and two of the four segments also have zero length because their points repeat.
    // The width of 4 is valid, so the missing height is what causes the refusal.
    const Contour flat = polygon_contour({{0, 2}, {4, 2}, {4, 2}, {0, 2}});
    struct Case {
        const char* name;
        const Contour* contour;
        double radius;
        const char* text;
    };
    // The last two cases use a rectangle that is valid in itself, so the radius alone causes the
    // refusal. It is reported with the same text as an empty area.
    for (const Case& c : {
             Case{"no contour", nullptr, 10, "wrap sketch has no closed contour"},
             Case{"circle", &circle, 10, "cylindrical wrap requires a line-based closed sketch"},
             Case{"spline without points", &empty_spline, 10, "cylindrical wrap requires a line-based closed sketch"},
             Case{"no width", &vertical, 10, "wrap sketch has zero area"},
             Case{"no height", &flat, 10, "wrap sketch has zero area"},
             Case{"zero radius", &rect, 0, "wrap sketch has zero area"},
             Case{"radius not a number", &rect, nan, "wrap sketch has zero area"},
         }) {
        SCOPED_TRACE(c.name);
        auto slices = wrap_slices(node, c.contour, c.radius, 10, 12);
        ASSERT_FALSE(slices);
        EXPECT_EQ(slices.error().text(), c.text);
        // The error has to name the node that was passed in, so that a failure can be traced to
        // its feature.
        EXPECT_EQ(slices.error().feature_id(), node.id);
    }
}

// ---- wrap on the body -------------------------------------------------------------------------

TEST_F(WrapDomeEval, PlanarEmbossAndDebossAddAndRemoveAreaTimesDepth) {
    const FeatureId block = h.block({0, 0}, {40, 20}, 10);
    const auto top = [] { return offset_plane(xy_plane(), 10); };
    struct Case {
        const char* name;
        WrapMode mode;
        SketchId sketch;
        double change;
        double top_z;
    };
    const SketchId rect = polygon_sketch({{10, 5}, {20, 5}, {20, 15}, {10, 15}}, top());
    const SketchId disc = h.circle_sketch(top(), {30, 10}, 4);
    // The rectangle is 10 by 10 and the depth 2, hence 200 either way; the disc of radius 4 adds
    // about 100.5. A deboss leaves the top at 10 because the pocket covers only part of the 40 by
    // 20 face. Each answer is released and the block stays the current body, so the cases do not
    // build on one another.
    for (const Case& c : {Case{"emboss rectangle", WrapMode::Emboss, rect, 100 * 2, 12},
                          Case{"deboss rectangle", WrapMode::Deboss, rect, -100 * 2, 10},
                          Case{"emboss disc", WrapMode::Emboss, disc, kPi * 16 * 2, 12}}) {
        SCOPED_TRACE(c.name);
        auto result = evaluate(wrap(c.sketch, top_face(block), c.mode, 2));
        ASSERT_TRUE(result) << result.error().to_string();
        EXPECT_NEAR(h.bounds(*result->body).max[2], c.top_z, 1e-6);
        EXPECT_NEAR(volume_change(*result), c.change, 1e-6);
    }
}

TEST_F(WrapDomeEval, PlanarScribeMarksTheFaceWithoutMaterial) {
    const FeatureId block = h.block({0, 0}, {40, 20}, 10);
    const SketchId rect = polygon_sketch({{10, 5}, {20, 5}, {20, 15}, {10, 15}}, offset_plane(xy_plane(), 10));
    auto result = h.evaluate(wrap(rect, top_face(block), WrapMode::Scribe, 1));
    ASSERT_TRUE(result) << result.error().to_string();
    // The outline splits the top face, so the face count must rise while the volume stays the
    // same. Without this check, an answer that merely copied the body would pass.
    EXPECT_GT(h.face_count(*result->body), h.face_count(*h.body));
    EXPECT_NEAR(volume_change(*result), 0, 1e-6);
}

TEST_F(WrapDomeEval, CylindricalRectangleIsOneBlockOfAnAnnularSector) {
    // Radius 10, the sketch 10 wide: one radian around, 10 along the axis about mid-height.
    const FeatureId cyl = cylinder(10, 40);
    const SketchId rect = polygon_sketch({{0, -5}, {10, -5}, {10, 5}, {0, 5}});
    struct Case {
        const char* name;
        WrapMode mode;
        double change;
    };
    // A sector's area is half the angle times the difference of the squared radii. Over one radian
    // and 10 along the axis, embossing from 10 to 12 adds 0.5 * 44 * 10 = 220, and debossing from
    // 10 to 8 removes 0.5 * 36 * 10 = 180.
    for (const Case& c : {Case{"emboss", WrapMode::Emboss, 0.5 * (144 - 100) * 10},
                          Case{"deboss", WrapMode::Deboss, -0.5 * (100 - 64) * 10}}) {
        SCOPED_TRACE(c.name);
        // The kernel's counter keeps running through the test, so each case compares with the
        // value just before its own evaluation. One more revolve shows that the rectangle was made
        // as a single block and not from 32 slices.
        const std::size_t revolves = h.kernel->calls("revolve");
        auto result = evaluate(wrap(rect, side_face(cyl), c.mode, 2));
        ASSERT_TRUE(result) << result.error().to_string();
        EXPECT_EQ(h.kernel->calls("revolve"), revolves + 1);
        const ShapeBounds b = h.bounds(*result->body);
        // The block reaches from z = 15 to z = 25, within the cylinder, so the ends of the body
        // must not move.
        EXPECT_NEAR(b.min[2], 0, 1e-6);
        EXPECT_NEAR(b.max[2], 40, 1e-6);
        EXPECT_NEAR(volume_change(*result), c.change, 1e-6);
    }
}

TEST_F(WrapDomeEval, SketchXZeroLiesOnTheFacePoint) {
    // A half cylinder's face has its centroid off the axis, on +y; a full cylinder's centroid is
    // on the axis, so its seam (on +x, where the circle starts) stands in for it. The block's
    // outer rim reaches radius 12 exactly where it starts.
    const SketchId rect = polygon_sketch({{0, -5}, {10, -5}, {10, 5}, {0, 5}});
    struct Case {
        const char* name;
        bool half;
        int axis;
    };
    for (const Case& c : {Case{"half cylinder", true, 1}, Case{"full cylinder", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Both the body and the id that goes with it are cleared, so the second case starts from
        // nothing instead of from the half cylinder of the first.
        h.body.reset();
        h.body_id.reset();
        const FeatureId owner =
            c.half ? h.add("Half", ExtrudeBoss{.sketch = h.half_disc_sketch(xy_plane(), 10), .distance = 40})
                   : h.add("Full", ExtrudeBoss{.sketch = h.circle_sketch(xy_plane(), {0, 0}, 10), .distance = 40});
        h.build(owner);
        auto result = evaluate(wrap(rect, side_face(owner), WrapMode::Emboss, 2));
        ASSERT_TRUE(result) << result.error().to_string();
        // The axis index is 1 for y and 0 for x. The rim reaches 12 * cos(angle) along that axis,
        // so a block that started 0.1 radian too late would stop at about 11.94.
        EXPECT_NEAR(h.bounds(*result->body).max[c.axis], 12, 1e-6);
        EXPECT_NEAR(volume_change(*result), 0.5 * (144 - 100) * 10, 1e-6);
    }
}

TEST_F(WrapDomeEval, CylindricalTriangleIsBuiltFromSlices) {
    const FeatureId cyl = cylinder(10, 40);
    // Apex over a slice boundary: the slices' midpoint spans add up to the triangle's area, 50.
    const SketchId triangle = polygon_sketch({{0, -5}, {10, -5}, {5, 5}});
    const std::size_t revolves = h.kernel->calls("revolve");
    auto result = evaluate(wrap(triangle, side_face(cyl), WrapMode::Emboss, 2));
    ASSERT_TRUE(result) << result.error().to_string();
    // One revolve for each of the 32 slices; the count would drop if slices were skipped or merged
    // before being revolved.
    EXPECT_EQ(h.kernel->calls("revolve"), revolves + 32);
    // Each unit of sketch area yields (144 - 100) / (2 * 10) = 2.2 of volume, because sketch
    // widths are measured along the radius 10 surface. An area of 50 therefore adds 110.
    EXPECT_NEAR(volume_change(*result), 50 * 0.5 * (144 - 100) / 10, 1e-6);
}

TEST_F(WrapDomeEval, CylindricalScribeBuildsRevolvedSurfaces) {
    const FeatureId cyl = cylinder(10, 40);
    const SketchId rect = polygon_sketch({{0, -5}, {10, -5}, {10, 5}, {0, 5}});
    const std::size_t surfaces = h.kernel->calls("revolve_surface");
    auto result = evaluate(wrap(rect, side_face(cyl), WrapMode::Scribe, 1));
    ASSERT_TRUE(result) << result.error().to_string();
    // An upright rectangle is a single slice for a scribe too, so one surface is revolved in place
    // of a solid block.
    EXPECT_EQ(h.kernel->calls("revolve_surface"), surfaces + 1);
    EXPECT_GT(h.face_count(*result->body), h.face_count(*h.body));
    EXPECT_NEAR(volume_change(*result), 0, 1e-6);
}

TEST_F(WrapDomeEval, WrapDepthAgainstTheCylinderRadius) {
    const FeatureId cyl = cylinder(5, 20);
    const SketchId rect = polygon_sketch({{0, -2}, {4, -2}, {4, 2}, {0, 2}});
    // The depth equals the radius, so the inner radius of the cut would be exactly 0; the limit
    // itself is already refused.
    expect_refused(wrap(rect, side_face(cyl), WrapMode::Deboss, 5), "wrap depth exceeds cylinder radius");
    // The same depth is valid outwards, where the radius grows from 5 to 10. The sketch's width of
    // 4 covers 4 / 5 = 0.8 radian, so 0.5 * 75 * 0.8 * 4 = 120 is added.
    auto emboss = evaluate(wrap(rect, side_face(cyl), WrapMode::Emboss, 5));
    ASSERT_TRUE(emboss) << emboss.error().to_string();
    EXPECT_NEAR(volume_change(*emboss), 0.5 * (100 - 25) * (4.0 / 5) * 4, 1e-6);
}

TEST_F(WrapDomeEval, WrapRefusals) {
    const FeatureId block = h.block({0, 0}, {40, 20}, 10);
    const SketchId rect = polygon_sketch({{10, 5}, {20, 5}, {20, 15}, {10, 15}}, offset_plane(xy_plane(), 10));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Not a number compares false with everything, so a check for depth <= 0 alone would let it
    // through. Infinity is positive, yet it must be refused with the same text.
    for (double depth : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(depth);
        expect_refused(wrap(rect, top_face(block), WrapMode::Emboss, depth), "wrap depth must be positive");
    }
    // The sketch's own refusal passes through unchanged.
    const FeatureId missing = wrap(SketchId::new_id(), top_face(block), WrapMode::Emboss, 1);
    // This error is of the kind DanglingReference, and expect_refused insists on Feature, so the
    // result is checked by hand. evaluate still confirms that the store is unchanged.
    auto result = evaluate(missing);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), CadError::Kind::DanglingReference);
    EXPECT_EQ(result.error().text(),
              fmt::format("sketch {} not found", std::get<WrapFeature>(h.node(missing).def).sketch.debug()));

    // A cone's side: made by the kernel and recorded as the body of a feature of its own.
    const Plane xz{.origin = {0, 0, 0}, .x_axis = {1, 0, 0}, .y_axis = {0, 0, 1}};
    const Profile section{.contours = {polygon_contour({{0, 0}, {10, 0}, {0, 20}})}, .plane = xz};
    auto cone = h.kernel->revolve(section, {0, 0, 0}, {0, 0, 1}, 2 * kPi);
    ASSERT_TRUE(cone);
    // The extrusion is just a carrier for an id: it is not built, and the cone's body is recorded
    // as its output, so that topology_of finds the conical face under it.
    const FeatureId cone_feature = h.add("Cone", ExtrudeBoss{.sketch = rect, .distance = 1});
    h.body_id.reset();
    h.record(cone_feature, FeatureBuildOutput{.body = *cone});
    const TopologyDescription& t = h.topology_of(cone_feature);
    const GeometryRef conical = face_ref(
        cone_feature, t, test::first_index(t.faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cone; }));
    expect_refused(wrap(rect, conical, WrapMode::Emboss, 1), "wrap supports planar and cylindrical faces only");

    // Kept for the end, because the cases above need a body. The sketch, face and depth are valid
    // ones, which leaves the missing body as the reason.
    h.body.reset();
    expect_refused(wrap(rect, top_face(block), WrapMode::Emboss, 1), "Wrap requires an existing body");
}

TEST_F(WrapDomeEval, KernelFailuresReleaseEveryBlock) {
    const FeatureId cyl = cylinder(10, 40);
    const SketchId triangle = polygon_sketch({{0, -5}, {10, -5}, {5, 5}});
    struct Case {
        const char* operation;
        std::size_t passes;
    };
    // A block half way through, a union of blocks, the final Boolean with the body.
    for (const Case& c : {Case{"revolve", 5}, Case{"boolean", 7}, Case{"boolean", 31}}) {
        SCOPED_TRACE(fmt::format("{} after {}", c.operation, c.passes));
        h.kernel->fail_after(c.operation, c.passes, KernelError::operation_failed("boom"));
        expect_refused(wrap(triangle, side_face(cyl), WrapMode::Deboss, 2), "operation failed: boom");
        // Removes what is still armed, so that one case's failure cannot strike in the next.
        h.kernel->clear_failures();
    }
}

// ---- dome -------------------------------------------------------------------------------------

TEST_F(WrapDomeEval, DomesAndDentsOnACircularFace) {
    const FeatureId cyl = cylinder(10, 20);
    // A cap of height h on a sphere of radius R has the volume pi * h * h * (3R - h) / 3. With h =
    // 4 over a rim of radius 10, R is 14.5 and the volume about 661.8.
    const double cap4 = kPi * 16 * (3 * 14.5 - 4) / 3;  // sphere radius (16 + 100) / 8 through rim and apex
    struct Case {
        const char* name;
        double height;
        bool reverse, elliptical;
        double change;
        double top_z;
    };
    // A height of 15 exceeds the rim's radius: the sphere's radius is about 10.83 and its centre
    // lies about 4.17 above the face, so the cap is more than a hemisphere. Elliptical shapes are
    // half spheroids of volume 2/3 * pi * 100 * height. Dents leave the top at 20 because the rim
    // stays, and the deepest, 15, still ends inside the cylinder's height of 20.
    for (const Case& c : {
             Case{"hemisphere", 10, false, false, 2.0 / 3 * kPi * 1000, 30},
             Case{"flat spherical cap", 4, false, false, cap4, 24},
             Case{"tall spherical cap", 15, false, false, kPi * 225 * (3 * (325.0 / 30) - 15) / 3, 35},
             Case{"half spheroid", 5, false, true, 2.0 / 3 * kPi * 100 * 5, 25},
             Case{"spherical dent", 4, true, false, -cap4, 20},
             Case{"hemisphere dent", 10, true, false, -2.0 / 3 * kPi * 1000, 20},
             Case{"elliptical dent", 15, true, true, -2.0 / 3 * kPi * 100 * 15, 20},
             // Shallow elliptical dents, lower than about 0.7 of the rim's radius, once left the
             // cylinder uncut and were reported as built.
             Case{"shallow elliptical dent", 2, true, true, -2.0 / 3 * kPi * 100 * 2, 20},
             Case{"elliptical dent of half the radius", 5, true, true, -2.0 / 3 * kPi * 100 * 5, 20},
             Case{"elliptical dent just under 0.7 of the radius", 6.9, true, true, -2.0 / 3 * kPi * 100 * 6.9, 20},
             Case{"shallow half spheroid", 2, false, true, 2.0 / 3 * kPi * 100 * 2, 22},
         }) {
        SCOPED_TRACE(c.name);
        auto result = evaluate(dome(top_face(cyl), c.height, c.reverse, c.elliptical));
        ASSERT_TRUE(result) << result.error().to_string();
        EXPECT_NEAR(h.bounds(*result->body).max[2], c.top_z, 1e-6);
        // The kernel draws a conic through samples of it, a little off the true quarter ellipse.
        const double tolerance = c.elliptical ? 1e-4 : 1e-8;
        // The tolerance is relative to the expected change, so shallow and deep shapes are judged
        // alike. A dent that cut nothing would be off by the whole amount and fail, even under the
        // looser elliptical tolerance.
        EXPECT_NEAR(volume_change(*result), c.change, tolerance * std::abs(c.change));
    }
}

TEST_F(WrapDomeEval, DomeRefusals) {
    const FeatureId cyl = cylinder(10, 20);
    // Taken while the cylinder is the current body and reused to the end of the test, also after
    // the block has been added and the body cleared.
    const GeometryRef top = top_face(cyl);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e-7 is above zero but still refused, so the smallest accepted height lies above it,
    // although the message speaks of zero.
    for (double height : {0.0, 1e-7, -2.0, nan, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(height);
        expect_refused(dome(top, height), "dome height must be finite and greater than zero");
    }
    GeometryRef edge = test::edge_ref(cyl, h.topology_of(cyl), 0);
    expect_refused(dome(edge, 5), "dome requires a face selection");
    // A face that is not planar gets this short text, whereas the square planar face further down
    // gets the longer one about its boundary; the two refusals must stay distinct.
    expect_refused(dome(side_face(cyl), 5), "dome currently supports only a circular planar face");

    // A height of 5 is valid on this face, so the failing Boolean is the sole cause. The kernel's
    // error must come through as a feature error, with the dome's own solid released.
    h.kernel->fail_next("boolean", KernelError::operation_failed("boom"));
    expect_refused(dome(top, 5), "operation failed: boom");

    // A square face on top of the cylinder.
    const SketchId square = h.rect_sketch(offset_plane(xy_plane(), 20), {-5, -5}, {5, 5});
    const FeatureId block = h.add("Block", ExtrudeBoss{.sketch = square, .distance = 5});
    h.build(block);
    expect_refused(dome(top_face(block), 5),
                   "dome currently supports only a circular planar face with one closed circular boundary; elliptical "
                   "and arbitrary boundaries are not supported as base faces");

    h.body.reset();
    expect_refused(dome(top, 5), "Dome requires an existing body");
}

}  // namespace
}  // namespace cad
