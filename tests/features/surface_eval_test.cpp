// Surface features on the real kernel: surface extrusions and revolutions (faces, no volume),
// offset and trimmed surfaces, a thickened surface as a solid slab, surfaces knitted into a
// closed solid, and split lines in their three modes; their refusals with their texts, and that
// a failure leaves the kernel's store as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "document/bodies.h"
#include "features/surface_eval.h"
#include "part_harness.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::PartHarness;
using ::testing::ElementsAre;

using cad::test::kPi;

// Builds the full text expected when an error is tied to a feature: the id's debug form, then the
// message. Tests compare whole strings, so a changed prefix breaks them as surely as a changed
// message.
std::string feature_error(const FeatureId& id, std::string_view message) {
    return fmt::format("feature {} failed: {}", id.debug(), message);
}

// Sums the areas the kernel reports for each face, 0 when there are none. A sheet has no volume to
// check, so its size is checked through this.
double total_area(const TopologyDescription& t) {
    double area = 0;
    for (const FaceInfo& f : t.faces) area += f.area;
    return area;
}

// Googletest makes a new fixture for each test, so no test sees another's document, outcomes or
// shapes. Within a test, evaluate() runs a feature and records nothing, build() also records the
// outcome that later features and topology() read, and failure() expects an error and leaves the
// outcomes alone. A feature has to be built before another one refers to its faces.
class SurfaceEval : public ::testing::Test {
protected:
    PartHarness h;

    // Evaluates the feature through the program's evaluator on the given target body.
    FeatureBuildResult evaluate(const FeatureId& id, std::optional<ShapeHandle> target) const {
        // The context is put together anew on each call, so a feature sees the outcomes recorded
        // up to that moment. An empty target stands for a part that has no body yet.
        return feature_evaluator().evaluate_feature(FeatureBuildContext{target, *h.kernel, h.doc, h.outcomes},
                                                    h.node(id));
    }
    // A successful evaluation that adds exactly its body to the store, recorded as the rebuild
    // records a feature with a body of its own (surface bodies join the part's surface set).
    ShapeHandle build(const FeatureId& id, std::optional<ShapeHandle> target = std::nullopt) {
        // Counted before the evaluation, so that a temporary shape left behind shows up as a
        // difference of more than one.
        const std::size_t before = h.kernel->live_shapes();
        auto out = evaluate(id, target);
        EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().to_string());
        // The expectation above does not stop the test, so a failed evaluation returns here before
        // its missing value is read. The caller then gets a default handle and nothing is
        // recorded.
        if (!out || !out->body) return ShapeHandle{};
        EXPECT_EQ(h.kernel->live_shapes(), before + 1) << "only the answer's body is left in the store";
        FeatureOutcome outcome;
        outcome.body = out->body;
        outcome.body_id = body_id_of(id);
        outcome.refs_direct = out->direct_matches;
        outcome.refs_matched = out->rematched;
        if (auto t = h.kernel->topology(*out->body)) outcome.topology = std::make_shared<const TopologyDescription>(*t);
        // Later evaluations look the feature up here through the context. Building the same id
        // again replaces its earlier outcome.
        h.outcomes[id] = std::move(outcome);
        if (makes_surface_body(h.node(id))) h.doc.surface_bodies.insert(body_id_of(id));
        return *out->body;
    }
    // A failing evaluation: its error text, the store unchanged.
    std::string failure(const FeatureId& id, std::optional<ShapeHandle> target = std::nullopt) const {
        const std::size_t before = h.kernel->live_shapes();
        auto out = evaluate(id, target);
        EXPECT_EQ(h.kernel->live_shapes(), before) << "a failure leaves the store as it was";
        EXPECT_FALSE(out.has_value());
        // An unexpected success has no error to read, so a fixed text is returned; the caller's
        // comparison then fails with a readable message.
        return out ? std::string("(succeeded)") : out.error().to_string();
    }
    // Throws for a feature that has no recorded outcome, so it can only follow a build() of the
    // same id.
    const TopologyDescription& topology(const FeatureId& id) const { return *h.outcomes.at(id).topology; }

    // A 10 x 10 x 10 block at the origin, built as a body of its own.
    FeatureId block() {
        const FeatureId id =
            h.add("Block", ExtrudeBoss{.sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {10, 10}), .distance = 10});
        build(id);
        return id;
    }
    // The reference is made from the owner's recorded topology, so the owner must be built first
    // and have a face with this normal.
    GeometryRef face(const FeatureId& owner, const Vec3& normal) const {
        return test::face_ref(owner, topology(owner), test::face_with_normal(topology(owner), normal));
    }
    FeatureId surface_extrude(SketchId sketch, double distance) {
        return h.add("Surface-Extrude", SurfaceExtrude{.sketch = sketch, .distance = distance});
    }
};

// ---- surface extrude and revolve -----------------------------------------------------------

TEST_F(SurfaceEval, SurfaceExtrudeMakesFacesWithoutVolume) {
    const FeatureId id = surface_extrude(h.rect_sketch(test::xy_plane(), {0, 0}, {10, 20}), 5);
    const ShapeHandle sheet = build(id);
    // One wall for each side of the rectangle and no caps at the ends, where a solid extrusion
    // would have six faces.
    EXPECT_EQ(topology(id).faces.size(), 4u);
    // The outline is 2 * (10 + 20) = 60 long and is swept 5 high, giving 300.
    EXPECT_NEAR(total_area(topology(id)), 60 * 5, 1e-6);
    EXPECT_EQ(*h.kernel->solid_count(sheet), 0u);
    EXPECT_NEAR(h.volume(sheet), 0, 1e-9);

    // Two rectangles, one chosen by its fingerprint: only that outline is swept.
    sketch::Sketch two = sketch::new_sketch();
    sketch::add_corner_rectangle(two, {0, 0}, {10, 10});
    sketch::add_corner_rectangle(two, {20, 0}, {24, 4});
    const SketchId both = h.sketch_on(test::xy_plane(), std::move(two));
    const FeatureId all = surface_extrude(both, 5);
    build(all);
    EXPECT_EQ(topology(all).faces.size(), 8u);
    // The fingerprint describes the second rectangle, from (20, 0) to (24, 4): its centre is (22,
    // 2) and its area 4 * 4 = 16.
    const FeatureId chosen =
        h.add("Surface-Extrude",
              SurfaceExtrude{.sketch = both,
                             .distance = 5,
                             .selected_contours = std::vector{ContourFingerprint{.centroid = {22, 2}, .area = 16}}});
    build(chosen);
    // Here 16 is the small square's perimeter, 4 * 4, which happens to equal its area. Sweeping
    // both outlines would give (40 + 16) * 5 = 280 instead of 80.
    EXPECT_NEAR(total_area(topology(chosen)), 16 * 5, 1e-6);

    // The profile rules of the sketch hold: an open chain is refused with the sketch's text.
    sketch::Sketch open = sketch::new_sketch();
    open.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Line{{0, 0}, {10, 0}}});
    const FeatureId refused = surface_extrude(h.sketch_on(test::xy_plane(), std::move(open)), 5);
    // This text arrives without the "feature ... failed" prefix, unlike the refusal of a zero
    // distance below, so it is compared bare.
    EXPECT_EQ(failure(refused), "sketch contains an open profile chain; profiles must be closed");
    // The profile is a valid closed one, which leaves the zero distance as the only thing to
    // refuse.
    const FeatureId flat = surface_extrude(h.rect_sketch(test::xy_plane(), {0, 0}, {1, 1}), 0);
    EXPECT_EQ(failure(flat), feature_error(flat, "invalid input: extrude surface distance must be positive"));
}

TEST_F(SurfaceEval, SurfaceRevolvePlacesTheAxisInTheSketchPlane) {
    // A 1 x 10 rectangle 1 mm from an axis at sketch x = 5 on the XZ plane: a hollow ring of
    // radii 1 and 2, its four faces closed around the axis but holding no solid.
    const SketchId sketch = h.rect_sketch(plane_ref::Reference{RefPlane::XZ}, {6, 0}, {7, 10});
    // The axis direction has length 3 on purpose of the check below: the area comes out right only
    // if the direction's length does not scale the result.
    const FeatureId id =
        h.add("Surface-Revolve",
              SurfaceRevolve{.sketch = sketch, .axis_origin = {5, 0}, .axis_dir = {0, 3}, .angle = 2 * kPi});
    const ShapeHandle ring = build(id);
    EXPECT_EQ(topology(id).faces.size(), 4u);
    // Outer wall of radius 2, inner wall of radius 1, both 10 high, then two flat rings of pi * (4
    // - 1) each: 40 pi + 20 pi + 6 pi = 66 pi.
    EXPECT_NEAR(total_area(topology(id)), 2 * kPi * 2 * 10 + 2 * kPi * 1 * 10 + 2 * kPi * (4 - 1), 1e-6);
    EXPECT_EQ(*h.kernel->solid_count(ring), 0u);

    const FeatureId no_axis =
        h.add("Surface-Revolve", SurfaceRevolve{.sketch = sketch, .axis_dir = {0, 0}, .angle = kPi});
    EXPECT_EQ(failure(no_axis), feature_error(no_axis, "invalid input: revolve axis direction is degenerate"));
}

// ---- offset surface and thicken ------------------------------------------------------------

TEST_F(SurfaceEval, OffsetSurfaceRefusesAZeroDistanceBeforeLookingForABody) {
    // A distance of 1e-10 is refused as if it were zero, and NaN gets the same text. With no
    // target and a blank face reference, this message can only appear if the distance is checked
    // before either of them.
    for (double d : {0.0, 1e-10, std::numeric_limits<double>::quiet_NaN()}) {
        const FeatureId id = h.add("Offset", OffsetSurface{.face = GeometryRef{}, .distance = d});
        EXPECT_EQ(failure(id), feature_error(id, "offset surface distance must be finite and non-zero"));
    }
    // The same feature with a usable distance gets past that check and stops at the missing body.
    const FeatureId without_body = h.add("Offset", OffsetSurface{.face = GeometryRef{}, .distance = 1});
    EXPECT_EQ(failure(without_body), feature_error(without_body, "Offset Surface requires an existing body"));
}

TEST_F(SurfaceEval, ATwoMillimetreThickenOfAnOffsetFaceIsASlab) {
    const FeatureId cube = block();
    const ShapeHandle cube_shape = *h.outcomes.at(cube).body;
    const FeatureId offset = h.add("Offset", OffsetSurface{.face = face(cube, {0, 0, 1}), .distance = 5});
    const ShapeHandle sheet = build(offset, cube_shape);
    EXPECT_EQ(topology(offset).faces.size(), 1u);
    // The block's top is at z = 10 and its normal points up, so an offset of 5 puts the sheet at z
    // = 15.
    EXPECT_NEAR(topology(offset).faces[0].centroid[2], 15, 1e-9);

    struct Case {
        const char* name;
        double thickness;
        bool symmetric;
        double z0, z1;
    };
    // All three start from the sheet at z = 15. A thickness of 2 grows up to 17, symmetric puts 1
    // on each side for 14 to 16, and -2 grows down to 13.
    const Case cases[] = {
        {"one side", 2, false, 15, 17},
        {"symmetric", 2, true, 14, 16},
        {"against the normal", -2, false, 13, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = h.add(
            "Thicken", Thicken{.body = body_id_of(offset), .thickness_mm = c.thickness, .symmetric = c.symmetric});
        // Each case thickens the same sheet, so it has to survive the one before; build() checks
        // that a single shape is added and none is taken away.
        const ShapeHandle slab = build(id, sheet);
        EXPECT_EQ(*h.kernel->solid_count(slab), 1u);
        // The volume is 200 for the negative thickness too, so the slab must not come out inside
        // out.
        EXPECT_NEAR(h.volume(slab), 10 * 10 * 2, 1e-6);
        const ShapeBounds b = h.bounds(slab);
        EXPECT_NEAR(b.min[2], c.z0, 1e-6);
        EXPECT_NEAR(b.max[2], c.z1, 1e-6);
    }

    const FeatureId of_solid = h.add("Thicken", Thicken{.body = body_id_of(cube), .thickness_mm = 2});
    EXPECT_EQ(failure(of_solid, cube_shape),
              feature_error(of_solid, "invalid input: thicken requires a surface body, not a solid"));
    const FeatureId zero = h.add("Thicken", Thicken{.body = body_id_of(offset), .thickness_mm = 0});
    EXPECT_EQ(failure(zero, sheet),
              feature_error(zero, "invalid input: thicken thickness must be finite and non-zero"));
    // The thickness is still zero here, yet the missing body is what gets reported: Thicken looks
    // for its body first, the reverse of the order in OffsetSurface.
    EXPECT_EQ(failure(zero), feature_error(zero, "Thicken requires an existing body"));
}

// ---- trim surface --------------------------------------------------------------------------

TEST_F(SurfaceEval, TrimSurfaceKeepsTheChosenSideOfThePlane) {
    const FeatureId wall = surface_extrude(h.rect_sketch(test::xy_plane(), {0, 0}, {10, 20}), 10);
    const ShapeHandle sheet = build(wall);
    struct Case {
        const char* name;
        bool keep_positive;
        double z0, z1;
    };
    // The plane at z = 4 cuts walls that run from 0 to 10. With an outline 60 long, 6 * 60 = 360
    // of area is left above it and 4 * 60 = 240 below.
    const Case cases[] = {{"above the plane", true, 4, 10}, {"below the plane", false, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = h.add("Trim", TrimSurface{.body = body_id_of(wall),
                                                       .plane = test::offset_plane(test::xy_plane(), 4),
                                                       .keep_positive = c.keep_positive});
        const ShapeHandle kept = build(id, sheet);
        EXPECT_NEAR(total_area(topology(id)), 60 * (c.z1 - c.z0), 1e-6);
        const ShapeBounds b = h.bounds(kept);
        EXPECT_NEAR(b.min[2], c.z0, 1e-6);
        EXPECT_NEAR(b.max[2], c.z1, 1e-6);
    }

    // A plane at z = 10 only touches the upper rim of the walls, and an edge lying in the plane
    // does not count as surface to keep.
    const FeatureId everything = h.add("Trim", TrimSurface{.body = body_id_of(wall),
                                                           .plane = test::offset_plane(test::xy_plane(), 10),
                                                           .keep_positive = true});
    EXPECT_EQ(
        failure(everything, sheet),
        feature_error(everything,
                      "trim surface would remove the entire surface (nothing lies on the kept side of the plane)"));

    const FeatureId cube = block();
    const FeatureId solid = h.add("Trim", TrimSurface{.body = body_id_of(cube), .plane = test::xy_plane()});
    EXPECT_EQ(failure(solid, h.outcomes.at(cube).body),
              feature_error(solid, "trim surface requires a surface body (use Split for solids)"));
}

// ---- knit ----------------------------------------------------------------------------------

TEST_F(SurfaceEval, KnitClosesATubeAndTwoCapsIntoASolid) {
    // The tube: the four walls of a 10 mm cube. The caps: the faces of a plate above it, moved
    // onto the tube's ends.
    const FeatureId tube = surface_extrude(h.rect_sketch(test::xy_plane(), {0, 0}, {10, 10}), 10);
    const ShapeHandle tube_shape = build(tube);
    const FeatureId plate =
        h.add("Plate", ExtrudeBoss{.sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), 20), {0, 0}, {10, 10}),
                                   .distance = 5});
    const ShapeHandle plate_shape = build(plate);
    // The plate spans z = 20 to 25. Its lower face has a normal pointing down, so a positive 20
    // moves it down to z = 0, the tube's lower end.
    const FeatureId bottom = h.add("Bottom", OffsetSurface{.face = face(plate, {0, 0, -1}), .distance = 20});
    build(bottom, plate_shape);
    // The upper face at z = 25 points up, so it takes a negative distance, -15, to bring it down
    // to z = 10.
    const FeatureId top = h.add("Top", OffsetSurface{.face = face(plate, {0, 0, 1}), .distance = -15});
    build(top, plate_shape);

    // evaluate() is called directly because build() expects the store to grow by one, while a knit
    // also takes shapes out of it.
    const std::size_t before = h.kernel->live_shapes();
    const FeatureId knit =
        h.add("Knit", Knit{.bodies = {body_id_of(tube), body_id_of(bottom), body_id_of(top)}, .tolerance_mm = 0.01});
    auto out = evaluate(knit, tube_shape);
    ASSERT_TRUE(out.has_value()) << out.error().to_string();
    ASSERT_TRUE(out->body);
    EXPECT_EQ(*h.kernel->solid_count(*out->body), 1u);
    EXPECT_NEAR(h.volume(*out->body), 1000, 1e-6);
    // The tube is the target and carries on as the result, so it is not listed as removed.
    // ElementsAre also fixes the order, which is that of the bodies in the feature.
    EXPECT_THAT(out->removed_bodies, ElementsAre(body_id_of(bottom), body_id_of(top)));
    EXPECT_EQ(h.kernel->live_shapes(), before + 1 - 2) << "the knitted caps leave the store";
}

// ---- split line ----------------------------------------------------------------------------

TEST_F(SurfaceEval, SplitLineImprintsInEachModeAndCountsItsFaces) {
    const FeatureId cube = block();
    const ShapeHandle cube_shape = *h.outcomes.at(cube).body;
    const SketchId circle = h.circle_sketch(test::offset_plane(test::xy_plane(), 20), {5, 5}, 2);
    const GeometryRef top = face(cube, {0, 0, 1});
    const GeometryRef side = face(cube, {1, 0, 0});
    struct Case {
        const char* name;
        std::vector<GeometryRef> faces;
        SplitLineMode mode;
        std::size_t faces_after;
        std::uint32_t counted;
    };
    // The block starts with 6 faces. The circle splits the top in two, giving 7; the plane at z =
    // 4 splits all four walls, giving 10. Listing faces for an intersection changes the count of
    // references but not the cut: the top is counted though the plane misses it, and an empty list
    // still gives 10.
    const Case cases[] = {
        {"projection onto the top", {top}, split_line_mode::Projection{circle, {0, 0, -1}}, 7, 1},
        {"intersection, faces only counted",
         {top, side},
         split_line_mode::Intersection{test::offset_plane(test::xy_plane(), 4)},
         10,
         2},
        {"intersection without faces",
         {},
         split_line_mode::Intersection{test::offset_plane(test::xy_plane(), 4)},
         10,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = h.add("Split", SplitLine{.body = body_id_of(cube), .faces = c.faces, .mode = c.mode});
        build(id, cube_shape);
        EXPECT_EQ(topology(id).faces.size(), c.faces_after);
        // The sum is compared because a reference may be found directly or by matching again, and
        // either way it counts once.
        EXPECT_EQ(h.outcomes.at(id).refs_direct + h.outcomes.at(id).refs_matched, c.counted);
        // An imprint divides faces without moving any material, so the block keeps its 10 * 10 *
        // 10.
        EXPECT_NEAR(h.volume(*h.outcomes.at(id).body), 1000, 1e-6);
    }

    const FeatureId rod =
        h.add("Rod", ExtrudeBoss{.sketch = h.circle_sketch(test::xy_plane(), {40, 0}, 5), .distance = 10});
    const ShapeHandle rod_shape = build(rod);
    const std::size_t rod_faces = topology(rod).faces.size();
    const FeatureId silhouette = h.add("Split", SplitLine{.body = body_id_of(rod),
                                                          .faces = {face(rod, {0, 0, 1})},
                                                          .mode = split_line_mode::Silhouette{{1, 0, 0}}});
    build(silhouette, rod_shape);
    // Only growth is required, so the test does not depend on how many pieces the kernel makes of
    // the round wall.
    EXPECT_GT(topology(silhouette).faces.size(), rod_faces);
    EXPECT_EQ(h.outcomes.at(silhouette).refs_direct + h.outcomes.at(silhouette).refs_matched, 1u);

    const FeatureId without_body =
        h.add("Split", SplitLine{.body = body_id_of(cube), .mode = split_line_mode::Silhouette{{1, 0, 0}}});
    EXPECT_EQ(failure(without_body), feature_error(without_body, "Split Line requires an existing body"));
    // The plane at z = 40 is well above the block, which ends at z = 10. Missing the body is an
    // error, not a split that changes nothing.
    const FeatureId missed =
        h.add("Split", SplitLine{.body = body_id_of(cube),
                                 .mode = split_line_mode::Intersection{test::offset_plane(test::xy_plane(), 40)}});
    EXPECT_EQ(failure(missed, cube_shape),
              feature_error(missed, "operation failed: Split Line: the plane does not cross any face of the body"));
}

}  // namespace
}  // namespace cad
