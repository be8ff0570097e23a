// Patterns and the mirror on the real kernel: the placements of every kind, the re-applied
// extrusions and revolves (mirrored ones included), the refusals of seeds and inputs, the mirror
// checks, the one-Boolean path against the one-at-a-time path, and that the store gains exactly
// the answer's body on success and nothing on failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "features/eval_utils.h"
#include "features/hole_eval.h"
#include "features/pattern_eval.h"
#include "features/revolve_eval.h"
#include "geometry/reference_resolve.h"
#include "part_harness.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::PartHarness;

using cad::test::kPi;

// Gives the text an evaluation error is expected to print. The tests compare it as a whole string,
// so a changed word, or an error that carries the id of the seed instead of the failing pattern,
// breaks them.
std::string feature_error(const FeatureId& id, std::string_view message) {
    return fmt::format("feature {} failed: {}", id.debug(), message);
}

// Turns a position into whole thousandths, so that centres computed in floating point can be
// members of a set and be compared exactly. A centre at (15, 18.6602540) becomes (15000, 18660),
// and the noise of a rotation or a Boolean far below a thousandth falls away.
std::pair<long, long> at(double x, double y) { return {std::lround(x * 1000), std::lround(y * 1000)}; }

// The centres (x, y) of the planar upward faces lying at height z: pocket floors, stud tops.
std::set<std::pair<long, long>> upward_faces_at(GeometryKernel& kernel, ShapeHandle body, double z) {
    std::set<std::pair<long, long>> out;
    auto topology = kernel.topology(body);
    EXPECT_TRUE(topology.has_value());
    // The expectation above only reports the failure and goes on. Returning here keeps the loop
    // from reading a description that is not there.
    if (!topology) return out;
    for (const FaceInfo& face : topology->faces) {
        // The normal must point up and the centroid must lie at z itself, so walls, the plate's
        // underside and floors at other depths stay out. A pocket 3 deep in a plate 10 high is
        // found at z = 7 and nowhere else.
        if (face.surface == SurfaceKind::Plane && face.normal[2] > 0.999999 && std::abs(face.centroid[2] - z) < 1e-6) {
            // A set keeps one entry for two faces with the same rounded centre. The tests
            // therefore mostly pair this check with a volume, which would show a missing or an
            // extra piece that the centres alone do not.
            out.emplace(at(face.centroid[0], face.centroid[1]));
        }
    }
    return out;
}

// A 100 x 100 x 10 plate on the XY plane, and seeds on its top face.
class PatternEval : public ::testing::Test {
protected:
    PartHarness h;
    FeatureId plate;

    // Sets the figures the expectations below are reckoned from: the plain plate has a volume of
    // 100000, spans 0 to 100 in x and y, and has its top at z = 10.
    void SetUp() override { plate = h.block({0, 0}, {100, 100}, 10, "Plate"); }

    PlaneRef top() const { return test::offset_plane(test::xy_plane(), 10); }

    // A square pocket of side 2 half about the centre, `depth` deep from the top.
    FeatureId pocket(Vec2 centre, double half, double depth, std::string name = "Pocket") {
        // The reversed cut runs down from the top plane, so the floor lies at 10 - depth and the
        // pocket takes (2 half)^2 * depth out of the plate. Half 2 and depth 3 give a floor at z =
        // 7 and 48 less volume.
        const FeatureId id =
            h.add(std::move(name),
                  ExtrudeCut{.sketch = h.rect_sketch(top(), centre - Vec2{half, half}, centre + Vec2{half, half}),
                             .distance = depth,
                             .reverse = true});
        // Building makes the answer the harness's current body, so seeds made one after another
        // pile up on the same plate.
        h.build(id);
        return id;
    }
    FeatureId through_hole(Vec2 centre, double radius) {
        // The distance of 1 has no say once through_all is set: the volumes expected of these
        // holes take the full plate thickness of 10. The hole leaves no upward face, so tests find
        // it by volume.
        const FeatureId id = h.add(
            "Hole", ExtrudeCut{.sketch = h.circle_sketch(top(), centre, radius), .distance = 1, .through_all = true});
        h.build(id);
        return id;
    }
    // A Hole feature at the points, with the given kind.
    FeatureId hole_at(std::vector<Vec2> centres, HoleKind kind) {
        // One hole feature carries a sketch point for each centre, so a single seed may stand for
        // several holes. Patterning it copies them all together.
        sketch::Sketch s = sketch::new_sketch();
        for (const Vec2& c : centres)
            s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{c}});
        const FeatureId id = h.add("Hole", Hole{.sketch = h.sketch_on(top(), std::move(s)), .kind = std::move(kind)});
        // The fixture's own evaluate is used here and the output is recorded by hand. The output
        // is moved into the record, so nothing may read it afterwards.
        auto built = evaluate(id);
        EXPECT_TRUE(built.has_value()) << (built ? "" : built.error().to_string());
        if (built) h.record(id, std::move(*built));
        return id;
    }
    FeatureId stud(Vec2 centre, double half, double height) {
        // Without reverse the boss grows up from the top plane. Its upper face lies at 10 + height
        // and it adds (2 half)^2 * height, so half 2 and height 5 give a face at z = 15 and 80
        // more volume.
        const FeatureId id = h.add(
            "Stud", ExtrudeBoss{.sketch = h.rect_sketch(top(), centre - Vec2{half, half}, centre + Vec2{half, half}),
                                .distance = height});
        h.build(id);
        return id;
    }

    // Evaluates on the current body without recording anything: neither the body nor the outcomes
    // change. On success the caller has to record the new body or release it, or the live shape
    // counts of later checks are off.
    FeatureBuildResult evaluate(const FeatureId& id) {
        const FeatureNode& n = h.node(id);
        const FeatureBuildContext ctx = h.context();
        return std::visit(
            [&]<class Def>(const Def& def) -> FeatureBuildResult {
                // The branch is chosen at compile time from the type of the definition, so each
                // evaluation gets its own definition type. A kind not listed here goes through the
                // harness's evaluator.
                if constexpr (std::is_same_v<Def, LinearPattern>) return linear_pattern_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, CircularPattern>) return circular_pattern_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, SketchPattern>) return sketch_pattern_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, CurvePattern>) return curve_pattern_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, FillPattern>) return fill_pattern_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, TablePattern>) return table_pattern_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, Mirror>) return mirror_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, Revolve>) return revolve_feature(ctx, n, def);
                else if constexpr (std::is_same_v<Def, Hole>) return hole_feature(ctx, n, def);
                else return h.evaluate(id);
            },
            n.def);
    }

    // Evaluates and records the feature, checking that the store gained exactly its body.
    ShapeHandle build_adding_one_shape(const FeatureId& id) {
        // Comparing the count of live shapes before and after shows that tools, moved copies and
        // bodies between the steps were released. An evaluation whose answer is the target itself
        // would fail here, since it adds no shape; tests of that case call evaluate directly.
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        // The default handle lets the test run on to its next checks, which then fail as well. The
        // first message is the one that tells the cause.
        if (!result || !result->body) return ShapeHandle{};
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        EXPECT_FALSE(result->face_history.has_value());
        // The handle is copied out first because the next line moves the whole output into the
        // record. Recording also makes this body the current one, so a second pattern in the same
        // test is applied on top of the first.
        const ShapeHandle body = *result->body;
        h.record(id, std::move(*result));
        return body;
    }
    // Evaluates expecting a failure that leaves the store as it was.
    std::string fail_leaving_store(const FeatureId& id) {
        // The count must match exactly: one more means a tool or a half-made body was left behind,
        // one fewer means the target or some other shape that the evaluation does not own was
        // released.
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_EQ(h.kernel->live_shapes(), before);
        EXPECT_FALSE(result.has_value());
        // An unexpected success gives a text that matches no error, so the caller's comparison
        // fails too and shows what happened.
        return result ? std::string("(succeeded)") : result.error().to_string();
    }

    std::set<std::pair<long, long>> floors_at(ShapeHandle body, double z) {
        return upward_faces_at(*h.kernel, body, z);
    }
    // A half disc about (cx, 0) closed along the sketch's x axis, for revolving about that axis.
    SketchId half_disc_at(PlaneRef plane, double cx, double radius) {
        // The arc starts at cx + radius and ends at cx - radius, and the line runs back along the
        // x axis to close the profile. That line lies on the axis of revolution, so a full turn
        // sweeps a solid ball with no hole along its middle.
        sketch::Sketch s = sketch::new_sketch();
        s.entities.emplace(SketchEntityId::new_id(),
                           sketch::Entity{.geo = sketch::Arc{{cx, 0}, {cx + radius, 0}, {cx - radius, 0}}});
        s.entities.emplace(SketchEntityId::new_id(),
                           sketch::Entity{.geo = sketch::Line{{cx - radius, 0}, {cx + radius, 0}}});
        return h.sketch_on(std::move(plane), std::move(s));
    }
    // A ball of radius 3 about (x, y, 0) cut from the plate's bottom face: a hemispherical dimple.
    FeatureId dimple(double x, double y) {
        // The ball's centre sits on the bottom face at z = 0, so half of it lies in the plate and
        // the cut takes 2/3 pi r^3, about 56.5 for radius 3. The sketch plane is XZ moved by -y,
        // which puts it at y; the place along x comes from the centre of the disc in the sketch.
        const FeatureId id = h.add(
            "Dimple",
            Revolve{.sketch = half_disc_at(test::offset_plane(PlaneRef(plane_ref::Reference{RefPlane::XZ}), -y), x, 3),
                    .axis_origin = {0, 0},
                    .axis_dir = {1, 0},
                    .angle = 2 * kPi,
                    .cut = true});
        auto built = revolve_feature(h.context(), h.node(id), std::get<Revolve>(h.node(id).def));
        EXPECT_TRUE(built.has_value()) << (built ? "" : built.error().to_string());
        if (built) h.record(id, std::move(*built));
        return id;
    }
};

// ---- linear and circular patterns ----------------------------------------------------------

TEST_F(PatternEval, LinearGridSkipsOnlyInTheFirstRow) {
    // Three columns at x = 10, 30, 50 and two rows at y = 10 and 40 make six places. Skipping
    // instance 1 takes away (30, 10) but leaves (30, 40), because the skip list counts along the
    // first row. The direction of length 2 must not stretch the spacing, or the last column would
    // be at 90.
    const FeatureId seed = pocket({10, 10}, 2, 3);
    const FeatureId pattern =
        h.add("LinearPattern",
              LinearPattern{.feature = seed,
                            .direction = {2, 0, 0},  // made unit
                            .count = 3,
                            .spacing = 20,
                            .skipped = {1},
                            .direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 2, .spacing = 30}});
    const ShapeHandle body = build_adding_one_shape(pattern);
    EXPECT_EQ(floors_at(body, 7), (std::set{at(10, 10), at(50, 10), at(10, 40), at(30, 40), at(50, 40)}));
    // Five pockets of 4 x 4 x 3 are gone, the seed's own among them, which leaves 99760.
    EXPECT_NEAR(h.volume(body), 100000 - 5 * 16 * 3, 1e-6);
}

TEST_F(PatternEval, ExtraSeedsFollowTheFirstAtEveryInstance) {
    // One seed cuts and the other adds, so the pattern has to re-apply each with its own
    // operation. The stud tops are seen at z = 15, while the holes leave no floor and show up in
    // the volume alone.
    const FeatureId hole = through_hole({10, 10}, 2);
    const FeatureId post = stud({10, 30}, 2, 5);
    const FeatureId pattern = h.add(
        "LinearPattern",
        LinearPattern{.feature = hole, .direction = {1, 0, 0}, .count = 3, .spacing = 25, .extra_features = {post}});
    const ShapeHandle body = build_adding_one_shape(pattern);
    EXPECT_EQ(floors_at(body, 15), (std::set{at(10, 30), at(35, 30), at(60, 30)}));
    EXPECT_NEAR(h.volume(body), 100000 - 3 * kPi * 4 * 10 + 3 * 16 * 5, 1e-3);
}

TEST_F(PatternEval, LinearDirectionFromAReferenceAxis) {
    const FeatureId seed = pocket({10, 10}, 2, 3);
    const FeatureId axis = h.add("Axis", ReferenceAxis{});
    // The axis value is written straight into the outcomes, so the feature needs no evaluation of
    // its own. Its direction has length 3 to show that it is made unit: with spacing 40 the copy
    // belongs at y = 50, not at 130.
    h.outcomes[axis].axis = ReferenceAxisValue{{0, 0, 0}, {0, 3, 0}};
    const FeatureId pattern = h.add("LinearPattern", LinearPattern{.feature = seed,
                                                                   .direction = {1, 0, 0},  // not used
                                                                   .axis_ref = axis,
                                                                   .count = 2,
                                                                   .spacing = 40});
    EXPECT_EQ(floors_at(build_adding_one_shape(pattern), 7), (std::set{at(10, 10), at(10, 50)}));
}

TEST_F(PatternEval, LinearPatternRefusals) {
    const FeatureId seed = pocket({10, 10}, 2, 3);
    struct Case {
        LinearPattern def;
        std::string message;
    };
    // A direction of length 1e-8 already counts as zero. In the skip list {2, 0} the 2 is allowed,
    // so the error must come from the 0 behind it. The last case multiplies both directions, 200 *
    // 51 = 10200, though neither count is over the limit by itself.
    const Case cases[] = {
        {{.feature = seed, .direction = {1, 0, 0}, .count = 0, .spacing = 5},
         "linear pattern count must be at least 1"},
        {{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 5, .skipped = {2, 0}},
         "linear pattern cannot skip instance 0: it is the seed feature itself"},
        {{.feature = seed, .direction = {1e-8, 0, 0}, .count = 3, .spacing = 5},
         "linear pattern direction must be non-zero"},
        {{.feature = seed,
          .direction = {1, 0, 0},
          .count = 3,
          .spacing = 5,
          .direction_2 = PatternDirection2{.direction = {0, 0, 0}, .count = 2, .spacing = 5}},
         "linear pattern direction 2 must be non-zero"},
        {{.feature = seed,
          .direction = {1, 0, 0},
          .count = 3,
          .spacing = 5,
          .direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 0, .spacing = 5}},
         "linear pattern direction 2 needs at least 1 instance and a finite spacing"},
        {{.feature = seed,
          .direction = {1, 0, 0},
          .count = 3,
          .spacing = 5,
          .direction_2 =
              PatternDirection2{
                  .direction = {0, 1, 0}, .count = 2, .spacing = std::numeric_limits<double>::infinity()}},
         "linear pattern direction 2 needs at least 1 instance and a finite spacing"},
        {{.feature = seed,
          .direction = {1, 0, 0},
          .count = 200,
          .spacing = 0.1,
          .direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 51, .spacing = 0.1}},
         "linear pattern would place 10200 instances; at most 10000 are allowed"},
    };
    for (const Case& c : cases) {
        const FeatureId id = h.add("LinearPattern", c.def);
        // Taken after the feature is added and before it is evaluated. An unchanged total proves
        // that these inputs are refused before any geometry is made, which matters most for the
        // case with thousands of copies.
        const std::size_t calls = h.kernel->total_calls();
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.message));
        EXPECT_EQ(h.kernel->total_calls(), calls) << c.message;
    }
    // Without a body there is nothing to pattern.
    h.body.reset();
    const FeatureId lone = h.add("LinearPattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 2});
    EXPECT_EQ(fail_leaving_store(lone), feature_error(lone, "LinearPattern requires an existing body"));
}

TEST_F(PatternEval, CircularSpacingForFullAndPartTurns) {
    // Pockets at radius 30 about the plate's centre, the seed on the +x side.
    const FeatureId seed = pocket({80, 50}, 2, 3);
    // The body is released rather than recorded, so each call starts again from the plate with the
    // seed alone. The copies of one call cannot turn up among the floors of the next.
    const auto floors = [&](double total, std::vector<std::uint32_t> skipped) {
        const FeatureId id = h.add("CircularPattern", CircularPattern{.feature = seed,
                                                                      .axis_origin = {50, 50, 0},
                                                                      .axis_dir = {0, 0, 3},
                                                                      .count = 4,
                                                                      .total_angle = total,
                                                                      .skipped = std::move(skipped)});
        const std::size_t before = h.kernel->live_shapes();
        auto result = evaluate(id);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
        if (!result) return std::set<std::pair<long, long>>{};
        EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        auto out = floors_at(*result->body, 7);
        h.kernel->release_shape(*result->body);
        return out;
    };
    // The expected centre at an angle about (50, 50) on the radius of 30, where 0 degrees is the
    // seed at (80, 50). For 60 degrees this gives (65, 75.981).
    const auto polar = [](double deg) {
        const double a = deg * kPi / 180;
        return at(50 + 30 * std::cos(a), 50 + 30 * std::sin(a));
    };
    // A full turn is divided by the count, 360 / 4 = 90 degrees, since a copy at 360 would fall on
    // the seed. A part turn is divided by the gaps, 180 / 3 = 60, so the last copy stands at the
    // end of the angle. With -180 the copies go the other way round, and skipping instance 2 drops
    // the one at -120.
    EXPECT_EQ(floors(2 * kPi, {}), (std::set{polar(0), polar(90), polar(180), polar(270)}));
    EXPECT_EQ(floors(kPi, {}), (std::set{polar(0), polar(60), polar(120), polar(180)}));
    EXPECT_EQ(floors(-kPi, {2}), (std::set{polar(0), polar(-60), polar(-180)}));
}

TEST_F(PatternEval, CircularPatternRefusalsAndASingleInstance) {
    const FeatureId seed = pocket({80, 50}, 2, 3);
    // An id that is never added to the document, so the axis reference below has nothing to find.
    const FeatureId missing_axis = FeatureId::new_id();
    struct Case {
        CircularPattern def;
        std::string error;
    };
    const Case cases[] = {
        {{.feature = seed, .axis_dir = {0, 0, 1}, .count = 0, .total_angle = kPi},
         "circular pattern count must be at least 1"},
        {{.feature = seed, .axis_dir = {0, 0, 1}, .count = 3, .total_angle = kPi, .skipped = {0}},
         "circular pattern cannot skip instance 0: it is the seed feature itself"},
        {{.feature = seed, .axis_dir = {0, 0, 1}, .count = 3, .total_angle = std::numeric_limits<double>::quiet_NaN()},
         "circular pattern total angle must be finite"},
        {{.feature = seed, .axis_dir = {0, 0, 0}, .count = 3, .total_angle = kPi},
         "circular pattern axis must be non-zero"},
        {{.feature = seed, .axis_dir = {0, 0, 1}, .count = 10001, .total_angle = kPi},
         "circular pattern would place 10001 instances; at most 10000 are allowed"},
    };
    for (const Case& c : cases) {
        const FeatureId id = h.add("CircularPattern", c.def);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.error));
    }
    const FeatureId dangling =
        h.add("CircularPattern",
              CircularPattern{
                  .feature = seed, .axis_dir = {0, 0, 1}, .count = 3, .total_angle = kPi, .axis_ref = missing_axis});
    // This error comes without the usual prefix naming the failing feature: it is a reference
    // error, and the text names the axis that was looked for.
    EXPECT_EQ(fail_leaving_store(dangling),
              fmt::format("reference could not be resolved: referenced axis feature {} does not exist",
                          missing_axis.debug()));

    // One instance is the seed alone: the target answers, without a kernel call, even about a
    // zero axis.
    const FeatureId single = h.add("CircularPattern", CircularPattern{.feature = seed, .count = 1, .total_angle = kPi});
    const std::size_t calls = h.kernel->total_calls();
    auto result = evaluate(single);
    ASSERT_TRUE(result) << result.error().to_string();
    // The answer is the target's own handle, not a copy of it. There is no second shape to
    // release, and releasing this one would take the current body away.
    EXPECT_EQ(result->body, h.body);
    EXPECT_EQ(h.kernel->total_calls(), calls);
}

// ---- the re-applied seeds ------------------------------------------------------------------

TEST_F(PatternEval, ThroughCutPatternedFarAlongItsAxisStillCrossesTheBody) {
    // The instance's plane lies 1000 above the plate: a depth measured from the seed's plane
    // would stop far short of it.
    const FeatureId seed = through_hole({10, 10}, 2);
    // The spacing is the length of the direction, so each step is exactly (20, 0, 1000). The
    // copies stand at x = 30 and 50, on planes 1000 and 2000 above the seed's, and still have to
    // cut the full thickness of 10.
    const FeatureId pattern = h.add(
        "LinearPattern",
        LinearPattern{.feature = seed, .direction = {20, 0, 1000}, .count = 3, .spacing = norm(Vec3{20, 0, 1000})});
    const ShapeHandle body = build_adding_one_shape(pattern);
    EXPECT_NEAR(h.volume(body), 100000 - 3 * kPi * 4 * 10, 1e-3)
        << "copies far along the axis are not taken for copies beside the body";
}

TEST_F(PatternEval, MirroredCutStillGoesIntoTheMaterial) {
    // The plate spans x from 0 to 100: mirror about the plane x = 50 of a reference plane.
    const FeatureId seed = pocket({20, 30}, 3, 4);
    const FeatureId plane =
        h.add("Plane", ReferencePlane{.plane = test::offset_plane(PlaneRef(plane_ref::Reference{RefPlane::YZ}), 50)});
    // The plane is built before the mirror so that its value is among the recorded outcomes when
    // the mirror asks for the plane by its id.
    h.build(plane);
    const FeatureId mirror = h.add("Mirror", Mirror{.features = {seed}, .plane_ref = plane});
    const ShapeHandle body = build_adding_one_shape(mirror);
    // The reflection takes x to 100 - x, so 20 goes to 80. The second floor at z = 6 shows that
    // the copy still cuts down into the plate: the cut's direction has to be carried through the
    // reflection and not turned over by it.
    EXPECT_EQ(floors_at(body, 6), (std::set{at(20, 30), at(80, 30)}));
    EXPECT_NEAR(h.volume(body), 100000 - 2 * 36 * 4, 1e-6);
}

TEST_F(PatternEval, MirrorAboutAPlanarFace) {
    // The wall x = 52 of a slot across the middle of the plate is the mirror.
    const FeatureId slot =
        h.add("Slot", ExtrudeCut{.sketch = h.rect_sketch(top(), {48, 10}, {52, 90}), .distance = 4, .reverse = true});
    h.build(slot);
    const TopologyDescription& faces = h.topology_of(slot);
    // Two walls of the slot face each other across x = 50. Normals point out of the material, so
    // the one at x = 52 looks towards -x; asking for both the normal and the position picks that
    // wall and no other.
    const std::uint32_t wall = test::first_index(faces.faces, [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[0] < -0.999999 && std::abs(f.centroid[0] - 52) < 1e-6;
    });
    const FeatureId seed = pocket({20, 30}, 3, 4);
    const FeatureId mirror =
        h.add("Mirror", Mirror{.features = {seed}, .plane_face = test::face_ref(slot, faces, wall)});
    const ShapeHandle body = build_adding_one_shape(mirror);
    // About x = 52 the seed goes from 20 to 104 - 20 = 84. The third entry is the floor of the
    // slot itself, which is also 4 deep and has its centre at (50, 50).
    EXPECT_EQ(floors_at(body, 6), (std::set{at(20, 30), at(84, 30), at(50, 50)}));

    const FeatureId bad_face = h.add(
        "Mirror", Mirror{.features = {seed},
                         .plane_face = GeometryRef{.owning_feature = FeatureId::new_id(), .kind = TopoKind::Face}});
    // The face belongs to an owner that does not exist. The failure is expected under the mirror's
    // own id with a lead of its own, and without the general reference wording inside it, so that
    // the text does not announce the error twice.
    const std::string text = fail_leaving_store(bad_face);
    EXPECT_TRUE(text.starts_with(feature_error(bad_face, "mirror face: "))) << text;
    EXPECT_EQ(text.find("reference could not be resolved"), std::string::npos) << text;
}

TEST(PatternMirror, StandardPlanesReflectThroughTheOrigin) {
    // A block centred on the origin is needed here. On the fixture's plate, which starts at the
    // origin, a copy reflected in YZ or XZ would land beside the body and be refused.
    PartHarness h;
    h.block({-20, -20}, {20, 20}, 10);
    const FeatureId seed =
        h.add("Pocket", ExtrudeCut{.sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), 10), {8, 3}, {12, 7}),
                                   .distance = 4,
                                   .reverse = true});
    h.build(seed);
    const std::pair<RefPlane, std::pair<long, long>> cases[] = {{RefPlane::YZ, at(-10, 5)}, {RefPlane::XZ, at(10, -5)}};
    for (const auto& [plane, copy] : cases) {
        const FeatureId id = h.add("Mirror", Mirror{.features = {seed}, .plane = plane});
        auto result = mirror_feature(h.context(), h.node(id), std::get<Mirror>(h.node(id).def));
        ASSERT_TRUE(result) << result.error().to_string();
        EXPECT_EQ(upward_faces_at(*h.kernel, *result->body, 6), (std::set{at(10, 5), copy}));
        // The block holds 40 * 40 * 10 = 16000, and the seed and its copy take 16 * 4 each.
        EXPECT_NEAR(h.volume(*result->body), 16000 - 2 * 16 * 4, 1e-6);
        // The answer was not recorded, so releasing it leaves the block with the single seed as
        // the start for the next plane.
        h.kernel->release_shape(*result->body);
    }
}

TEST_F(PatternEval, MirrorChecksTheCopyAgainstTheBody) {
    // This pocket is symmetric about x = 50. That serves the last failing case below, where the
    // mirror plane is x = 50 and the copy falls exactly on the original.
    const FeatureId centred = pocket({50, 50}, 3, 4, "Centred");
    const FeatureId onto_itself = h.add("Mirror", Mirror{.features = {centred}, .plane_ref = std::nullopt});
    // About XY the pocket's mirror lies below the plate, touching nothing.
    EXPECT_EQ(fail_leaving_store(onto_itself),
              feature_error(onto_itself,
                            "the mirrored copy of 'Centred' does not change the body: it misses the body "
                            "or lands on the original; choose another mirror plane"));

    // The stud spans z from 10 to 15, so its reflection in XY spans -15 to -10 while the plate
    // ends at 0. A boss that misses would become a separate solid, so it is refused with a
    // different text from that of a cut that removes nothing.
    const FeatureId post = stud({20, 20}, 2, 5);
    const FeatureId apart = h.add("Mirror", Mirror{.features = {post}, .plane = RefPlane::XY});
    EXPECT_EQ(fail_leaving_store(apart),
              feature_error(apart, "the mirrored copy of 'Stud' does not touch the body; choose another mirror plane"));

    // A failing check after a good copy releases both.
    const FeatureId plane =
        h.add("Plane", ReferencePlane{.plane = test::offset_plane(PlaneRef(plane_ref::Reference{RefPlane::YZ}), 50)});
    h.build(plane);
    // The order of the features matters: the stud's copy at (80, 20) is good and is made first,
    // and the second seed then fails. A shape kept from the first step would show up in the store
    // count.
    const FeatureId second_fails = h.add("Mirror", Mirror{.features = {post, centred}, .plane_ref = plane});
    EXPECT_EQ(fail_leaving_store(second_fails),
              feature_error(second_fails,
                            "the mirrored copy of 'Centred' does not change the body: it misses the "
                            "body or lands on the original; choose another mirror plane"));

    // No features: the target answers unchanged.
    const FeatureId empty = h.add("Mirror", Mirror{});
    auto result = evaluate(empty);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, h.body);
}

TEST_F(PatternEval, APatternWhoseCopiesAllMissTheBodyIsRefused) {
    const FeatureId seed = pocket({10, 10}, 3, 2);
    const std::string missed = "pattern: no instance changes the body; every copy misses the body or lands on the seed";
    struct Case {
        const char* word;
        FeatureDef def;
    };
    // The copies either fall far off the plate, as with offsets of 500 and -300, or stand on the
    // seed, as with a spacing or a total angle of 0. In both cases the volume would stay as it
    // was, and the error has to start with the word for the kind of pattern.
    const Case cases[] = {
        {"linear", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 200}},
        {"linear", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 0}},
        {"circular",
         CircularPattern{
             .feature = seed, .axis_origin = {50, 50, 0}, .axis_dir = {0, 0, 1}, .count = 3, .total_angle = 0}},
        {"curve", CurvePattern{.feature = seed, .curve_start = {0, 0, 0}, .curve_end = {10, 0, 0}, .count = 3}},
        {"table", TablePattern{.feature = seed, .offsets = {{{0, 0, 0}}, {{500, 0, 0}}, {{0, -300, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const FeatureId id = h.add("Pattern", c.def);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, fmt::format("{} {}", c.word, missed)));
    }
    // One copy on the plate is enough, even when the others fall beside it.
    const FeatureId partly =
        h.add("Pattern", TablePattern{.feature = seed, .offsets = {{{0, 0, 0}}, {{500, 0, 0}}, {{30, 0, 0}}}});
    // The table gives no copy at x = 510 and raises no error for it, because the row with offset
    // 30 does change the body.
    EXPECT_EQ(floors_at(build_adding_one_shape(partly), 8), (std::set{at(10, 10), at(40, 10)}));
}

// A numbered copy of a cut that lies wholly beside the body would remove nothing: the pattern
// names it rather than dropping it, with Skip instances as a way out only where it applies.
TEST_F(PatternEval, CopiesOfACutBesideTheBodyAreNamed) {
    const FeatureId seed = pocket({10, 10}, 3, 2);
    struct Case {
        FeatureDef def;
        const char* text;
    };
    // With spacing 60 the pockets stand at x = 10, 70 and 130, so instance 2 is off the plate.
    // With 40 it is instance 3, also at 130. In the grid the whole second row lies at y = 160;
    // skips reach just the first row, so the text does not offer them. The arc of radius 40 about
    // (50, 10) steps by 60 degrees: copies 1 and 2 fall at y = -24.6, and copy 3 is back on the
    // plate at (90, 10).
    const Case cases[] = {
        {LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 60},
         "linear pattern: instance 2 lies beside the body and removes nothing; leave it out with Skip instances, or "
         "change the spacing or the count"},
        {LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 4, .spacing = 40},
         "linear pattern: instance 3 lies beside the body and removes nothing; leave it out with Skip instances, or "
         "change the spacing or the count"},
        {LinearPattern{.feature = seed,
                       .direction = {1, 0, 0},
                       .count = 2,
                       .spacing = 50,
                       .direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 2, .spacing = 150}},
         "linear pattern: instances 0 of row 2, 1 of row 2 lie beside the body and remove nothing; change the "
         "spacing or the count"},
        {CircularPattern{
             .feature = seed, .axis_origin = {50, 10, 0}, .axis_dir = {0, 0, 1}, .count = 4, .total_angle = kPi},
         "circular pattern: instances 1, 2 lie beside the body and remove nothing; leave them out with Skip "
         "instances, or change the spacing or the count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FeatureId id = h.add("Pattern", c.def);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.text));
    }
    // Left out, the copy on the plate is made.
    const FeatureId skipped = h.add(
        "Pattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 60, .skipped = {2}});
    EXPECT_EQ(floors_at(build_adding_one_shape(skipped), 8), (std::set{at(10, 10), at(70, 10)}));
}

// A copy of a boss pushed off the plate while the others join it would stand beside the body as a
// second solid: the pattern fails, for every kind, and names what to change.
TEST_F(PatternEval, ABossCopyBesideTheBodyFailsThePattern) {
    const FeatureId seed = stud({10, 10}, 3, 5);
    struct Case {
        const char* word;
        FeatureDef def;
    };
    // In both cases one copy joins the plate, at (70, 10) and at (50, 10), and one stands off it,
    // at (130, 10) and at (10, 210). A pattern that only asked whether anything had changed would
    // let these through.
    const Case cases[] = {
        {"linear", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 60}},
        {"table", TablePattern{.feature = seed, .offsets = {{{0, 0, 0}}, {{40, 0, 0}}, {{0, 200, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const FeatureId id = h.add("Pattern", c.def);
        EXPECT_EQ(fail_leaving_store(id),
                  feature_error(id, fmt::format("{} pattern: a copy stands apart from the body; change the spacing or "
                                                "the count, or leave it out with Skip instances",
                                                c.word)));
    }
    const FeatureId on_plate =
        h.add("Pattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 2, .spacing = 60});
    const ShapeHandle body = build_adding_one_shape(on_plate);
    // The volume alone could not tell a joined copy from a loose one, so the solids are counted. A
    // failed count becomes 0 and fails the check as well.
    EXPECT_EQ(h.kernel->solid_count(body).value_or(0), 1u);
    EXPECT_NEAR(h.volume(body), 100000 + 2 * 36 * 5, 1e-6);
}

TEST_F(PatternEval, RevolvedSeedsArePatternedAndMirrored) {
    const FeatureId seed = dimple(20, 30);
    // The volume of half a ball of radius 3, 18 pi or about 56.5, since the other half lies below
    // the plate.
    const double ball = 2.0 / 3.0 * kPi * 27;
    EXPECT_NEAR(h.volume(*h.body), 100000 - ball, 1e-3);
    const ShapeHandle seeded = *h.body;

    const FeatureId row =
        h.add("LinearPattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 20});
    const ShapeHandle patterned = build_adding_one_shape(row);
    EXPECT_NEAR(h.volume(patterned), 100000 - 3 * ball, 1e-3);
    const ShapeBounds box = h.bounds(patterned);
    EXPECT_NEAR(box.min[2], 0, 1e-6);  // all dimples open downwards

    // Mirrored about x = 50 from the seeded plate: the copy lands at x = 80 and still cuts.
    h.body = seeded;
    const FeatureId plane =
        h.add("Plane", ReferencePlane{.plane = test::offset_plane(PlaneRef(plane_ref::Reference{RefPlane::YZ}), 50)});
    h.build(plane);
    const FeatureId mirror = h.add("Mirror", Mirror{.features = {seed}, .plane_ref = plane});
    const ShapeHandle mirrored = build_adding_one_shape(mirror);
    EXPECT_NEAR(h.volume(mirrored), 100000 - 2 * ball, 1e-3);
    auto topology = h.kernel->topology(mirrored);
    ASSERT_TRUE(topology);
    // The spherical faces are told apart by the rounded x of their centroids, so the set states
    // where the dimples are: the seed at 20 and its reflection at 100 - 20 = 80.
    std::set<long> spheres;
    for (const FaceInfo& face : topology->faces) {
        if (face.surface == SurfaceKind::Sphere) spheres.insert(std::lround(face.centroid[0]));
    }
    EXPECT_EQ(spheres, (std::set<long>{20, 80}));
}

TEST_F(PatternEval, HoleSeedsArePatternedMirroredAndCutTogether) {
    // Two counterbored through holes: a bore of radius 2, a counterbore of radius 4 and depth 2.
    const FeatureId seed = hole_at(
        {{10, 10}, {10, 30}},
        hole_kind::Counterbore{.diameter = 4, .depth_or_through = std::nullopt, .cb_diameter = 8, .cb_depth = 2});
    // The counterbore takes the top 2 of the thickness and the bore the 8 below it. Both parts
    // come to 32 pi, so one hole removes about 201.
    const double one = kPi * 4 * 8 + kPi * 16 * 2;
    EXPECT_NEAR(h.volume(*h.body), 100000 - 2 * one, 1e-3);
    const ShapeHandle seeded = *h.body;

    const FeatureId row =
        h.add("LinearPattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 25});
    const std::size_t many = h.kernel->calls("boolean_many_with_report");
    const ShapeHandle patterned = build_adding_one_shape(row);
    EXPECT_GT(h.kernel->calls("boolean_many_with_report"), many);  // the holes keep apart: cut together
    EXPECT_NEAR(h.volume(patterned), 100000 - 6 * one, 1e-3);
    // Each counterbore floor is a ring around the bore, and the centroid of a ring is its centre.
    // Two holes at each of three places give six different centres.
    EXPECT_EQ(floors_at(patterned, 8).size(), 6u);  // the counterbore floors

    // The same copies one at a time: the same body, numbering included.
    const FeatureNode node = h.node(row);
    std::vector<PatternInstance> instances;
    for (int i = 1; i < 3; ++i) {
        Matrix4 m;
        // Element 12 is the shift along x, so the two placements move the seed by 25 and 50. These
        // are the same copies the row above makes with count 3.
        m.m[12] = 25.0 * i;
        instances.push_back({seed, m});
    }
    h.body = seeded;
    auto in_turn = apply_pattern_instances(h.context(), node, seeded, instances, PatternBooleans::OneAtATime);
    ASSERT_TRUE(in_turn) << in_turn.error().to_string();
    // The descriptions are compared as a whole, so the order of faces and edges has to agree too.
    // References carry an element's index as part of their hint, which makes the numbering part of
    // the result.
    EXPECT_TRUE(*h.kernel->topology(patterned) == *h.kernel->topology(*in_turn));
    h.kernel->release_shape(*in_turn);

    // A through bore far along its own axis still reaches the plate (its blind counterbore lands
    // in the air).
    const FeatureId far = h.add(
        "LinearPattern",
        LinearPattern{.feature = seed, .direction = {40, 0, 1000}, .count = 2, .spacing = norm(Vec3{40, 0, 1000})});
    // The step is (40, 0, 1000), so the copies' counterbores are cut in the air above the plate.
    // What reaches the plate is two plain bores of radius 2 through the full 10, and that is why
    // the last term is not a multiple of a whole hole.
    EXPECT_NEAR(h.volume(build_adding_one_shape(far)), 100000 - 2 * one - 2 * kPi * 4 * 10, 1e-3);

    // Mirrored about x = 50: the counterbores still open at the top.
    h.body = seeded;
    const FeatureId plane =
        h.add("Plane", ReferencePlane{.plane = test::offset_plane(PlaneRef(plane_ref::Reference{RefPlane::YZ}), 50)});
    h.build(plane);
    const FeatureId mirror = h.add("Mirror", Mirror{.features = {seed}, .plane_ref = plane});
    const ShapeHandle mirrored = build_adding_one_shape(mirror);
    // A reflection reverses handedness, and a copy drilled from the wrong side would have its
    // counterbore at the bottom. Floors at z = 8 that face up show that both copies are entered
    // from the top.
    EXPECT_EQ(floors_at(mirrored, 8), (std::set{at(10, 10), at(10, 30), at(90, 10), at(90, 30)}));

    // A hole whose sketch has no points has nothing to re-apply.
    sketch::Sketch empty = sketch::new_sketch();
    const FeatureId pointless =
        h.add("Hole", Hole{.sketch = h.sketch_on(top(), empty), .kind = hole_kind::Through{.diameter = 3}});
    const std::size_t before = h.kernel->live_shapes();
    // One seed is re-applied directly, without a whole pattern around it. The error is expected
    // under the id of the node passed in, the row, and not under that of the hole without points.
    auto refused = pattern_feature(h.context(), node, pointless, seeded, instances.front().placement);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              feature_error(row, "pattern of hole: sketch has no points to place holes at"));
    EXPECT_EQ(h.kernel->live_shapes(), before);
}

TEST_F(PatternEval, SeedsThatCannotBeReapplied) {
    const FeatureId seed = pocket({10, 10}, 2, 3);
    // These seeds are added but never built, and some have empty definitions. The refusals must
    // therefore rest on the kind and the state of the feature, not on a recorded result.
    const FeatureId fillet = h.add("Fillet1", Fillet{});
    const FeatureId loft = h.add("Loft1", Loft{});
    const FeatureId nested = h.add("Inner", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 2});
    const FeatureId imported = h.add("Import1", ImportedBody{});
    const FeatureId shelved = h.add(
        "Shelved", ExtrudeCut{.sketch = h.rect_sketch(top(), {40, 40}, {44, 44}), .distance = 1, .reverse = true});
    find_feature(h.doc, shelved)->suppressed = true;
    const FeatureId missing = FeatureId::new_id();

    // The context and the node are taken once all the features above are in the document, and the
    // helper below uses them by reference. A feature added in between would have to come before
    // this line.
    const FeatureBuildContext ctx = h.context();
    const FeatureNode& node = h.node(nested);
    const auto error_of = [&](const FeatureId& id) {
        const std::size_t before = h.kernel->live_shapes();
        auto result = pattern_feature(ctx, node, id, *h.body, Matrix4::identity());
        EXPECT_EQ(h.kernel->live_shapes(), before);
        return result ? std::string("(succeeded)") : result.error().to_string();
    };
    EXPECT_EQ(error_of(fillet),
              feature_error(nested, "cannot pattern a Fillet: only cut/union features can be patterned"));
    EXPECT_EQ(error_of(loft), feature_error(nested, "cannot pattern a Loft: nested patterns are not supported yet"));
    EXPECT_EQ(error_of(nested),
              feature_error(nested, "cannot pattern a LinearPattern: nested patterns are not supported yet"));
    EXPECT_EQ(error_of(imported),
              feature_error(nested, "cannot pattern an imported STEP body: it has no parametric profile to re-apply"));
    EXPECT_EQ(error_of(shelved),
              feature_error(nested, "cannot pattern 'Shelved': the referenced feature is suppressed"));
    // A missing seed is reported as a reference error, so the text lacks the prefix with the
    // pattern's id that the other refusals have.
    EXPECT_EQ(error_of(missing), fmt::format("reference could not be resolved: pattern/mirror references feature {} "
                                             "which does not exist",
                                             missing.debug()));

    // A refused second seed ends the pattern after the first seed's copy was made: nothing is
    // left behind.
    const FeatureId pattern = h.add(
        "LinearPattern",
        LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 3, .spacing = 20, .extra_features = {fillet}});
    EXPECT_EQ(fail_leaving_store(pattern),
              feature_error(pattern, "cannot pattern a Fillet: only cut/union features can be patterned"));
}

TEST_F(PatternEval, KernelFailures) {
    const FeatureId seed = pocket({10, 10}, 2, 3);
    const FeatureId pattern =
        h.add("LinearPattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = 4, .spacing = 20});
    // The patterns below are all applied from this body. It is put back after each successful
    // build, because recording would otherwise leave the copies of one run in the target of the
    // next.
    const ShapeHandle start = *h.body;
    // A failed combined Boolean is no failure: the copies go one at a time.
    h.kernel->fail_next("boolean_many_with_report", KernelError::operation_failed("too many at once"));
    const std::size_t singles = h.kernel->calls("boolean");
    const ShapeHandle body = build_adding_one_shape(pattern);
    // Count 4 means three copies besides the seed, and each takes one plain Boolean. The number
    // shows that the fallback did all the copies again rather than only part of them.
    EXPECT_EQ(h.kernel->calls("boolean") - singles, 3u);
    EXPECT_EQ(floors_at(body, 7), (std::set{at(10, 10), at(30, 10), at(50, 10), at(70, 10)}));
    // So is a failure of its last step, after the first made a body.
    h.body = start;
    // The combined way ends in a second kernel call. When that one fails, a body from the call
    // before it already exists; it has to be released before the copies are made in turn, and the
    // check for one added shape would catch it.
    h.kernel->fail_next("boolean_with_report", KernelError::operation_failed("last one broke"));
    EXPECT_EQ(floors_at(build_adding_one_shape(pattern), 7), floors_at(body, 7));
    h.body = start;

    // With both ways failing there is nothing left to fall back on, so the kernel's own message
    // has to reach the caller under the pattern's id.
    h.kernel->fail_always("boolean", KernelError::operation_failed("cut broke"));
    h.kernel->fail_always("boolean_many_with_report", KernelError::operation_failed("cut broke"));
    EXPECT_EQ(fail_leaving_store(pattern), feature_error(pattern, "operation failed: cut broke"));
    // A standing failure lasts until it is cleared. Without this the next case would still fail in
    // the Boolean and could hide the failure of the move.
    h.kernel->clear_failures();
    h.kernel->fail_always("transform_shape", KernelError::operation_failed("moved wrong"));
    EXPECT_EQ(fail_leaving_store(pattern), feature_error(pattern, "operation failed: moved wrong"));
    h.kernel->clear_failures();
}

// ---- the one-Boolean path ------------------------------------------------------------------

class CombinedBooleans : public PatternEval {
protected:
    // The pattern applied both ways from the same body: both must leave exactly one shape and
    // describe the same topology, numbering included.
    void expect_same_both_ways(const std::vector<PatternInstance>& instances, bool expect_combined) {
        // The node is made by hand and is not part of the document: the instances are passed
        // directly, and the definition inside it is left empty.
        const FeatureNode node{.id = FeatureId::new_id(), .name = "LinearPattern1", .def = LinearPattern{}};
        const FeatureBuildContext ctx = h.context();
        const std::size_t before = h.kernel->live_shapes();
        const std::size_t singles_before = h.kernel->calls("boolean");
        auto together = apply_pattern_instances(ctx, node, *h.body, instances, PatternBooleans::Combined);
        ASSERT_TRUE(together) << together.error().to_string();
        // The combined way makes no single-tool Boolean of the one-at-a-time kind.
        EXPECT_EQ(h.kernel->calls("boolean") == singles_before, expect_combined);
        const std::size_t single_calls = h.kernel->calls("boolean");
        auto in_turn = apply_pattern_instances(ctx, node, *h.body, instances, PatternBooleans::OneAtATime);
        ASSERT_TRUE(in_turn) << in_turn.error().to_string();
        // The slow way must really be slow, with one Boolean for each instance. Otherwise the
        // comparison below would set the combined way against itself.
        EXPECT_EQ(h.kernel->calls("boolean") - single_calls, instances.size());
        EXPECT_EQ(h.kernel->live_shapes(), before + 2);

        auto a = h.kernel->topology(*together);
        auto b = h.kernel->topology(*in_turn);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->faces.size(), b->faces.size());
        EXPECT_EQ(a->edges.size(), b->edges.size());
        EXPECT_TRUE(*a == *b) << "the two ways number the result differently";
        EXPECT_NEAR(h.volume(*together), h.volume(*in_turn), 1e-6);
        // Both answers are released and nothing is recorded, so the current body is as it was and
        // a test can call this again with another seed.
        h.kernel->release_shape(*together);
        h.kernel->release_shape(*in_turn);
    }

    static std::vector<PatternInstance> grid(const FeatureId& seed, int nx, int ny, double step) {
        std::vector<PatternInstance> out;
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                // The first place is the seed, which is already in the body. A 7 x 7 grid thus
                // gives 48 instances, listed along x first and then row by row.
                if (i == 0 && j == 0) continue;
                Matrix4 m;
                m.m[12] = i * step;
                m.m[13] = j * step;
                out.push_back({seed, m});
            }
        }
        return out;
    }
};

TEST_F(CombinedBooleans, ThroughHoleGridGivesTheSameBodyBothWays) {
    // Edge to edge across the plate: one Boolean of 48 tools against 48 in turn (the in-turn way's
    // cost grows with the square of the count, and a larger grid proves nothing more).
    expect_same_both_ways(grid(through_hole({5, 5}, 2), 7, 7, 15), true);
}

TEST_F(CombinedBooleans, PocketGridGivesTheSameBodyBothWays) {
    expect_same_both_ways(grid(pocket({5, 5}, 2, 4), 6, 5, 15), true);
}

TEST_F(CombinedBooleans, TwoWayCutsGiveTheSameBodyBothWays) {
    // The sketch lies in the middle of the thickness and the cut goes 2 one way and 1 the other,
    // so it stays inside the 10 of the plate. Every copy is a closed hollow that opens on no outer
    // face.
    const FeatureId slot =
        h.add("Slot", ExtrudeCut{.sketch = h.rect_sketch(test::offset_plane(test::xy_plane(), 5), {3, 3}, {9, 5}),
                                 .distance = 2,
                                 .direction_2 = true,
                                 .distance_2 = 1});
    h.build(slot);
    expect_same_both_ways(grid(slot, 4, 4, 20), true);
}

TEST_F(CombinedBooleans, StudGridGivesTheSameBodyBothWays) {
    expect_same_both_ways(grid(stud({5, 5}, 2, 4), 5, 4, 20), true);
}

TEST_F(CombinedBooleans, CircularRevolvedCutsGiveTheSameBodyBothWays) {
    const FeatureId seed = dimple(80, 50);
    std::vector<PatternInstance> instances;
    for (int k = 1; k < 6; ++k) {
        const double a = k * kPi / 3;
        Matrix4 m;
        // A turn by a about the vertical line through (50, 50), stored column by column. The last
        // column is the centre less the turned centre, which keeps the centre in place. For k = 1
        // the shift is (68.30, -18.30) and takes the dimple from (80, 50) to (65, 75.98).
        m.m = {std::cos(a),
               std::sin(a),
               0,
               0,
               -std::sin(a),
               std::cos(a),
               0,
               0,
               0,
               0,
               1,
               0,
               50 - 50 * std::cos(a) + 50 * std::sin(a),
               50 - 50 * std::sin(a) - 50 * std::cos(a),
               0,
               1};
        instances.push_back({seed, m});
    }
    expect_same_both_ways(instances, true);
}

TEST_F(CombinedBooleans, ToolsThatMeetSplitOrStopAtFacesGoOneAtATime) {
    // Notches across the plate's edge split its edges (and would number the pieces otherwise).
    const FeatureId notch =
        h.add("Notch", ExtrudeCut{.sketch = h.rect_sketch(top(), {2, -5}, {6, 10}), .distance = 4, .reverse = true});
    h.build(notch);
    // The notch reaches from y = -5 to 10 and so cuts through the plate's edge at y = 0. The eight
    // places are 10 apart and the notches 4 wide: they do not meet each other, and it is the split
    // edge that rules out a single Boolean.
    expect_same_both_ways(grid(notch, 8, 1, 10), false);
    // Overlapping pockets: each copy cuts into the last one's walls.
    expect_same_both_ways(grid(pocket({5, 5}, 4, 3), 4, 1, 6), false);
    // An up-to-next end stops at whatever face the running body has.
    const FeatureId up_to_next = h.add("Next", ExtrudeCut{.sketch = h.circle_sketch(test::xy_plane(), {70, 70}, 2),
                                                          .distance = 1,
                                                          .end = extrude_end::UpToNext{}});
    h.build(up_to_next);
    expect_same_both_ways(grid(up_to_next, 4, 1, 8), false);
    // Unions and cuts mixed.
    std::vector<PatternInstance> mixed = grid(through_hole({5, 50}, 1), 3, 1, 10);
    const std::vector<PatternInstance> studs = grid(stud({5, 80}, 1, 2), 3, 1, 10);
    mixed.insert(mixed.end(), studs.begin(), studs.end());
    expect_same_both_ways(mixed, false);
}

// Each face of `a` has one of `b` on the same surface kind with the same centroid and area (and
// normal, where it is a plane's: a curved face's is taken where its parameters put it), each edge
// one of the same kind with the same midpoint and length, and both have as many vertices: the
// same elements, whatever their order.
void expect_same_elements(const TopologyDescription& a, const TopologyDescription& b) {
    // These two end the helper at once when the counts differ, since a search for partners among
    // unequal lists would only bury the cause under many messages. An ASSERT leaves this function
    // alone; the calling test goes on.
    ASSERT_EQ(a.faces.size(), b.faces.size());
    ASSERT_EQ(a.edges.size(), b.edges.size());
    EXPECT_EQ(a.vertices.size(), b.vertices.size());
    const auto close = [](const Vec3& p, const Vec3& q) { return norm(p - q) < 1e-6; };
    for (const FaceInfo& f : a.faces) {
        EXPECT_TRUE(std::ranges::any_of(b.faces,
                                        [&](const FaceInfo& g) {
                                            return f.surface == g.surface && close(f.centroid, g.centroid) &&
                                                   (f.surface != SurfaceKind::Plane || close(f.normal, g.normal)) &&
                                                   std::abs(f.area - g.area) < 1e-6;
                                        }))
            << "no face like the one at " << fmt::format("({}, {}, {})", f.centroid[0], f.centroid[1], f.centroid[2])
            << " of area " << f.area;
    }
    for (const EdgeInfo& e : a.edges) {
        EXPECT_TRUE(std::ranges::any_of(b.edges,
                                        [&](const EdgeInfo& g) {
                                            return e.curve == g.curve && close(e.midpoint, g.midpoint) &&
                                                   std::abs(e.length - g.length) < 1e-6;
                                        }))
            << "no edge like the one at " << fmt::format("({}, {}, {})", e.midpoint[0], e.midpoint[1], e.midpoint[2]);
    }
}

// `count` copies about the Z axis through (50, 50), the seed's own place left out.
std::vector<PatternInstance> ring(const FeatureId& seed, int count) {
    std::vector<PatternInstance> out;
    // Starts at 1 because 0 would be the seed. With a count of 40 the steps are 9 degrees and 39
    // instances come out.
    for (int k = 1; k < count; ++k) {
        const double a = 2 * kPi * k / count;
        Matrix4 m;
        m.m[0] = std::cos(a);
        m.m[1] = std::sin(a);
        m.m[4] = -std::sin(a);
        m.m[5] = std::cos(a);
        // The shift that keeps (50, 50) fixed under the turn. A quarter turn gives (100, 0), and a
        // seed at (50, 80) goes to (-80 + 100, 50) = (20, 50), still 30 from the centre.
        m.m[12] = 50 - 50 * std::cos(a) + 50 * std::sin(a);
        m.m[13] = 50 - 50 * std::sin(a) - 50 * std::cos(a);
        out.push_back({seed, m});
    }
    return out;
}

TEST_F(CombinedBooleans, ManyToolsThatMeetAreUnitedFirstAndCutTheSame) {
    // Copies closer than their width: each meets the next, so past a few they are united before
    // they meet the plate once. Through holes take one length; pockets keep their depth, and
    // their floors, walls and the holes' sides come out in the pieces, on the surfaces and with
    // the edges one copy at a time gives (a reference names them by those).
    const FeatureNode node{.id = FeatureId::new_id(), .name = "LinearPattern1", .def = LinearPattern{}};
    const FeatureBuildContext ctx = h.context();
    const FeatureId round_pocket =
        h.add("Dimple", ExtrudeCut{.sketch = h.circle_sketch(top(), {50, 80}, 3), .distance = 3, .reverse = true});
    h.build(round_pocket);
    // The whole list is made before the first pass, so all the seeds are already cut into the body
    // that every pass starts from. The copies number 19, 17 and 39. Holes and pockets are 4 wide
    // at a step of 3; neighbours on the ring are 60 sin(4.5 degrees) = 4.7 apart with a diameter
    // of 6.
    for (const std::vector<PatternInstance>& instances :
         {grid(through_hole({5, 5}, 2), 20, 1, 3), grid(pocket({5, 50}, 2, 4), 18, 1, 3), ring(round_pocket, 40)}) {
        SCOPED_TRACE(instances.size());
        const std::size_t before = h.kernel->live_shapes();
        const std::size_t singles = h.kernel->calls("boolean");
        const std::size_t united_calls = h.kernel->calls("boolean_with_united_tools");
        const std::size_t tools_made = h.kernel->calls("extrude");
        auto together = apply_pattern_instances(ctx, node, *h.body, instances, PatternBooleans::Combined);
        ASSERT_TRUE(together) << together.error().to_string();
        // One call with united tools and no single Boolean: this shows that the path under test
        // was taken and that the result does not come from the fallback, which would give the
        // right body too.
        EXPECT_EQ(h.kernel->calls("boolean_with_united_tools") - united_calls, 1u);
        EXPECT_EQ(h.kernel->calls("boolean"), singles);
        EXPECT_EQ(h.kernel->live_shapes(), before + 1) << "tools left in the store";
        // A through cut's tools are made again with one length; others once.
        const bool through = std::get<ExtrudeCut>(h.node(instances.front().seed).def).through_all;
        // For the 19 through holes this means 38 extrusions, for the 17 pockets 17.
        EXPECT_EQ(h.kernel->calls("extrude") - tools_made, (through ? 2 : 1) * instances.size());
        auto in_turn = apply_pattern_instances(ctx, node, *h.body, instances, PatternBooleans::OneAtATime);
        ASSERT_TRUE(in_turn) << in_turn.error().to_string();
        EXPECT_NEAR(h.volume(*together), h.volume(*in_turn), 1e-6 * h.volume(*in_turn));
        // Guards against two ways that agree because neither of them cut anything.
        EXPECT_NE(h.volume(*together), h.volume(*h.body));
        auto a = h.kernel->topology(*together);
        auto b = h.kernel->topology(*in_turn);
        ASSERT_TRUE(a && b);
        expect_same_elements(*a, *b);
        h.kernel->release_shape(*together);
        h.kernel->release_shape(*in_turn);
    }
}

TEST_F(CombinedBooleans, ARingOfMeetingThroughHolesCutsTheScallopedSlotItsCirclesBound) {
    // 40 holes of r 3 on a circle of r 30, each meeting its neighbours: they cut one slot, bounded
    // by an arc of every hole on each side, and the plate's top and bottom each part in two. In a
    // wedge of half-angle pi/n about a hole the slot is that hole's part of the wedge, so the slot
    // is n times 2 (a sqrt(r^2 - a^2) + r^2 asin(a / r)) across, a = R sin(pi / n). On the plain
    // plate and on one whose pocket floor makes it more than a prism, against one copy at a time.
    const FeatureNode node{.id = FeatureId::new_id(), .name = "CircularPattern1", .def = CircularPattern{}};
    const FeatureBuildContext ctx = h.context();
    constexpr int kHoles = 40;
    constexpr double r = 3, R = 30;
    // Half the distance between neighbouring centres, about 2.354. It has to stay below r for the
    // holes to meet; beyond that the root and the arc sine in the next line have no real value.
    const double a = R * std::sin(kPi / kHoles);
    // The part of one hole inside its wedge is about 24.99 across, so the slot is about 999.7 in
    // area and takes about 9997 out of the thickness of 10.
    const double slot = kHoles * 2 * (a * std::sqrt(r * r - a * a) + r * r * std::asin(a / r)) * 10;
    const FeatureId hole = through_hole({50 + R, 50}, r);
    // The plain plate has to come first. The second pass cuts a pocket into the current body, and
    // nothing takes it out again.
    for (const bool pocketed : {false, true}) {
        SCOPED_TRACE(pocketed ? "pocketed plate" : "plain plate");
        double solid = 100000 - slot;
        if (pocketed) {
            // The pocket spans 6 to 14 in x and y, far from the ring, whose holes reach 33 from
            // (50, 50). It overlaps nothing, so its 192 can simply be subtracted.
            pocket({10, 10}, 4, 3);
            solid -= 8 * 8 * 3;
        }
        const std::vector<PatternInstance> instances = ring(hole, kHoles);
        auto together = apply_pattern_instances(ctx, node, *h.body, instances, PatternBooleans::Combined);
        ASSERT_TRUE(together) << together.error().to_string();
        EXPECT_NEAR(h.volume(*together), solid, 1e-6 * solid);
        EXPECT_TRUE(h.kernel->check_body(*together, h.body)) << "the slotted plate is not a sound solid";
        auto in_turn = apply_pattern_instances(ctx, node, *h.body, instances, PatternBooleans::OneAtATime);
        ASSERT_TRUE(in_turn) << in_turn.error().to_string();
        EXPECT_NEAR(h.volume(*in_turn), solid, 1e-6 * solid);
        auto made = h.kernel->topology(*together);
        auto expected = h.kernel->topology(*in_turn);
        ASSERT_TRUE(made && expected);
        expect_same_elements(*made, *expected);
        h.kernel->release_shape(*together);
        h.kernel->release_shape(*in_turn);
    }
}

TEST_F(CombinedBooleans, ReferencesHoldWhereMoreCopiesAreUnitedFirst) {
    // A row of pockets closer than their width: 15 copies go one at a time, 16 and more are
    // united first. Copies added at the far end leave the faces and edges near the row's start as
    // they were, so a reference made on 15 copies, kept as the document keeps it, still names the
    // same face or edge on 16 and on 20.
    const FeatureId seed = pocket({5, 50}, 2, 4);
    // Evaluates a row from the seeded plate and hands back its id and description. The body is not
    // recorded, so rows of different length have the same start. The count is one more than the
    // copies because it includes the seed.
    const auto row = [&](std::uint32_t copies) {
        const FeatureId pattern = h.add(
            "LinearPattern", LinearPattern{.feature = seed, .direction = {1, 0, 0}, .count = copies + 1, .spacing = 3});
        const std::size_t united = h.kernel->calls("boolean_with_united_tools");
        auto built = evaluate(pattern);
        EXPECT_TRUE(built && built->body) << (built ? "no body" : built.error().to_string());
        EXPECT_EQ(h.kernel->calls("boolean_with_united_tools") - united, copies < 16 ? 0u : 1u);
        // The description is fetched before the body is released, since the handle cannot be asked
        // afterwards. The pair returned below holds a copy that outlives the shape.
        auto topology = h.kernel->topology(*built->body);
        h.kernel->release_shape(*built->body);
        return std::make_pair(pattern, *topology);
    };
    const auto [pattern, first] = row(15);
    for (const std::uint32_t copies : {16u, 20u}) {
        SCOPED_TRACE(copies);
        const TopologyDescription later = row(copies).second;
        for (std::uint32_t i = 0; i < first.faces.size(); ++i) {
            const FaceInfo& face = first.faces[i];
            // With 15 copies the last pocket has its centre at x = 50, and the sixteenth adds one
            // at 53. Faces whose centre lies beyond 40, the plate's large top among them, may
            // change with that and are not compared.
            if (face.centroid[0] > 40) continue;  // beside the copies added
            const GeometryRef ref{
                pattern, TopoKind::Face,
                TopoHint{
                    .point = face.centroid, .direction = face.normal, .measure = face.area, .index_at_creation = i}};
            // The reference holds the centre, normal, area and index from the short row but is
            // looked up in the longer one. The numbering may have shifted between the two ways of
            // cutting, so the index alone would not be enough to find the face.
            const auto named = resolve_geometry_ref(ref, later);
            ASSERT_TRUE(named) << "face " << i;
            const FaceInfo& now = later.faces[*named];
            EXPECT_LT(norm(now.centroid - face.centroid), 1e-6) << "face " << i << " names another face";
            EXPECT_NEAR(now.area, face.area, 1e-6) << "face " << i;
        }
        for (std::uint32_t i = 0; i < first.edges.size(); ++i) {
            const EdgeInfo& edge = first.edges[i];
            if (edge.midpoint[0] > 40) continue;
            // An edge is kept by its midpoint and length, with the direction left empty, so the
            // lookup has to manage without it.
            const GeometryRef ref{
                pattern, TopoKind::Edge,
                TopoHint{.point = edge.midpoint, .direction = {}, .measure = edge.length, .index_at_creation = i}};
            const auto named = resolve_geometry_ref(ref, later);
            ASSERT_TRUE(named) << "edge " << i;
            EXPECT_LT(norm(later.edges[*named].midpoint - edge.midpoint), 1e-6)
                << "edge " << i << " names another edge";
            EXPECT_NEAR(later.edges[*named].length, edge.length, 1e-6) << "edge " << i;
        }
    }
}

// ---- sketch, curve, fill and table patterns ------------------------------------------------

TEST_F(PatternEval, SketchPatternStartsAtTheLowestPoint) {
    const FeatureId seed = pocket({20, 20}, 2, 3);
    sketch::Sketch points = sketch::new_sketch();
    // The points are entered with (20, 20) in the middle, so the start cannot be the first one
    // entered. Offsets are measured from (20, 20), where the seed is, giving copies 15 along x and
    // 15 along y. Measured from (35, 20) they would land at x = 5.
    for (Vec2 p : {Vec2{35, 20}, Vec2{20, 20}, Vec2{20, 35}}) {
        points.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{p}});
    }
    // A construction point must neither get a copy nor become the start, although it lies lower
    // than the others. If it counted, the floors expected below would be different.
    points.entities.emplace(SketchEntityId::new_id(),
                            sketch::Entity{.geo = sketch::Point{{1, 1}}, .construction = true});
    const FeatureId pattern =
        h.add("SketchPattern", SketchPattern{.feature = seed, .sketch = h.sketch_on(top(), points)});
    EXPECT_EQ(floors_at(build_adding_one_shape(pattern), 7), (std::set{at(20, 20), at(35, 20), at(20, 35)}));

    sketch::Sketch empty = sketch::new_sketch();
    empty.entities.emplace(SketchEntityId::new_id(),
                           sketch::Entity{.geo = sketch::Point{{1, 1}}, .construction = true});
    const FeatureId none = h.add("SketchPattern", SketchPattern{.feature = seed, .sketch = h.sketch_on(top(), empty)});
    EXPECT_EQ(fail_leaving_store(none), feature_error(none, "sketch pattern: driving sketch has no points"));
}

TEST_F(PatternEval, CurvePatternSpacingAndTangentTurn) {
    // A 6 x 2 slot along x, its centre at the path's start.
    const FeatureId slot =
        h.add("Slot", ExtrudeCut{.sketch = h.rect_sketch(top(), {17, 19}, {23, 21}), .distance = 3, .reverse = true});
    h.build(slot);
    // The path is 60 long and three instances leave two gaps, so the places are y = 20, 50 and 80.
    // Had the given spacing of 5 been used, they would be 20, 25 and 30.
    const FeatureId even = h.add("CurvePattern", CurvePattern{.feature = slot,
                                                              .curve_start = {20, 20, 10},
                                                              .curve_end = {20, 80, 10},
                                                              .count = 3,
                                                              .spacing = 5,  // replaced by 60 / 2
                                                              .equal_spacing = true,
                                                              .align_tangent = true});
    const ShapeHandle body = build_adding_one_shape(even);
    EXPECT_EQ(floors_at(body, 7), (std::set{at(20, 20), at(20, 50), at(20, 80)}));
    // Turned onto the path: the copies run along y.
    auto topology = h.kernel->topology(body);
    ASSERT_TRUE(topology);
    for (const FaceInfo& face : topology->faces) {
        // The bound on y leaves out the seed's floor at y = 20 and keeps those of the two copies.
        if (face.surface == SurfaceKind::Plane && face.normal[2] > 0.999999 && std::abs(face.centroid[2] - 7) < 1e-6 &&
            face.centroid[1] > 30) {
            EXPECT_NEAR(face.area, 12, 1e-9);
        }
    }
    EXPECT_NEAR(h.volume(body), 100000 - 3 * 12 * 3, 1e-6);

    struct Case {
        CurvePattern def;
        std::string error;
    };
    const std::string no_curve = "curve pattern needs a non-zero curve and count";
    // A path of no length, a count of zero and an end at infinity share one message. The spacing
    // is judged after them, and the limit on the number of copies is the same 10000 as for the
    // other patterns.
    const Case cases[] = {
        {{.feature = slot, .curve_start = {0, 0, 0}, .curve_end = {0, 0, 0}, .count = 3}, no_curve},
        {{.feature = slot, .curve_start = {0, 0, 0}, .curve_end = {1, 0, 0}, .count = 0}, no_curve},
        {{.feature = slot,
          .curve_start = {std::numeric_limits<double>::infinity(), 0, 0},
          .curve_end = {1, 0, 0},
          .count = 3},
         no_curve},
        {{.feature = slot, .curve_start = {0, 0, 0}, .curve_end = {1, 0, 0}, .count = 3, .spacing = -1},
         "curve pattern spacing must be finite and non-negative"},
        {{.feature = slot, .curve_start = {0, 0, 0}, .curve_end = {1, 0, 0}, .count = 10001, .spacing = 1},
         "curve pattern would place 10001 instances; at most 10000 are allowed"},
    };
    for (const Case& c : cases) {
        const FeatureId id = h.add("CurvePattern", c.def);
        EXPECT_EQ(fail_leaving_store(id), feature_error(id, c.error));
    }
    // Negative zero is not less than zero, so it passes the check for a non-negative spacing. One
    // instance is the seed alone and the target comes back as it is.
    const FeatureId single = h.add(
        "CurvePattern",
        CurvePattern{.feature = slot, .curve_start = {0, 0, 0}, .curve_end = {1, 0, 0}, .count = 1, .spacing = -0.0});
    auto result = evaluate(single);
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_EQ(result->body, h.body);
}

TEST_F(PatternEval, FillPatternPlacesTheLayoutAndRefusesTooManyCopies) {
    const FeatureId seed = pocket({10, 10}, 1, 2);
    // Three columns 10 apart fit a width of 20. The rows are 10 * sqrt(3) / 2 apart, at 0, 8.66
    // and 17.32; a fourth at 25.98 would leave the region. In the shifted middle row the places
    // are 15 and 25, as 35 would be past the far side at 30.
    const FeatureId fill = h.add("FillPattern", FillPattern{.feature = seed,
                                                            .origin = {10, 10, 10},
                                                            .x_axis = {1, 0, 0},
                                                            .y_axis = {0, 1, 0},
                                                            .width = 20,
                                                            .height = 20,
                                                            .spacing = 10,
                                                            .layout = FillPatternLayout::Hex});
    const ShapeHandle body = build_adding_one_shape(fill);
    // Rows 8.66 apart; the middle row shifted by 5 holds two.
    const double row = 8.660254037844386;
    EXPECT_EQ(floors_at(body, 8), (std::set{at(10, 10), at(20, 10), at(30, 10), at(15, 10 + row), at(25, 10 + row),
                                            at(10, 10 + 2 * row), at(20, 10 + 2 * row), at(30, 10 + 2 * row)}));

    // At this spacing one side of the region alone would hold 80 / 1e-7, or 800 million, places.
    // The refusal has to come without a kernel call, and the unchanged total below checks that.
    const FeatureId dense = h.add(
        "FillPattern",
        FillPattern{
            .feature = seed, .x_axis = {1, 0, 0}, .y_axis = {0, 1, 0}, .width = 80, .height = 80, .spacing = 1e-7});
    const std::size_t calls = h.kernel->total_calls();
    EXPECT_EQ(fail_leaving_store(dense),
              feature_error(dense,
                            "fill pattern would place more than 10000 instances; increase the spacing or "
                            "shrink the region"));
    EXPECT_EQ(h.kernel->total_calls(), calls);
    // The axes are not given here, and the values they start with are refused as zero.
    const FeatureId flat = h.add("FillPattern", FillPattern{.feature = seed, .width = 8, .height = 8, .spacing = 2});
    EXPECT_EQ(fail_leaving_store(flat), feature_error(flat, "fill pattern axes must be non-zero"));
}

TEST_F(PatternEval, TablePatternRowsAndCsvText) {
    const FeatureId seed = pocket({10, 10}, 1, 2);
    // The text in csv could not be read as a table, so a pattern that looked at it would fail. Its
    // success shows that the rows given as offsets take precedence.
    const FeatureId rows = h.add("TablePattern", TablePattern{.feature = seed,
                                                              .offsets = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 40, 0}}},
                                                              .csv = "ignored while offsets are given"});
    EXPECT_EQ(floors_at(build_adding_one_shape(rows), 8), (std::set{at(10, 10), at(40, 10), at(10, 50)}));

    // A single row is the seed's own place, so there is nothing to copy and the target itself is
    // the answer.
    const FeatureId one = h.add("TablePattern", TablePattern{.feature = seed, .offsets = {{{0, 0, 0}}}});
    auto unchanged = evaluate(one);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->body, h.body);
    const FeatureId none = h.add("TablePattern", TablePattern{.feature = seed});
    EXPECT_EQ(fail_leaving_store(none), feature_error(none, "table pattern needs at least one row"));

    const FeatureId text = h.add("TablePattern", TablePattern{.feature = seed, .csv = "x,y\n0,0\n60,0\n"});
    // The first line of the text is a heading and makes no copy; the row 60,0 adds the floor at
    // (70, 10). The other three floors are from the table above, whose body was recorded and is
    // the target here.
    EXPECT_EQ(floors_at(build_adding_one_shape(text), 8), (std::set{at(10, 10), at(40, 10), at(10, 50), at(70, 10)}));
    // The row number in the error counts the heading, so the second row of data is row 3. Infinity
    // is refused like a word, since a copy cannot be placed there.
    const FeatureId bad = h.add("TablePattern", TablePattern{.feature = seed, .csv = "x,y\n0,0\n60,inf\n"});
    EXPECT_EQ(fail_leaving_store(bad), feature_error(bad, "table pattern CSV row 3 has a non-number"));
}

}  // namespace
}  // namespace cad
