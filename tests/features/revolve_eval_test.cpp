/*
 * Checks the evaluations that turn Revolve, Loft, Sweep and Helix features into kernel shapes, and
 * the helpers that resolve a revolve's axis and angles. A test adds sketches and features to a
 * part harness, evaluates one feature against the harness's current body, and compares the result
 * with volumes and centroids worked out by hand or with an exact error text. The harness holds the
 * document, the recorded outcomes and a kernel that counts its calls and live shapes, so refusals
 * can be shown to cost no kernel call and failures to leak no shape. Evaluating does not record an
 * outcome: a test that needs one stores it itself.
 */
#include "features/revolve_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/null_kernel.h"
#include "part_harness.h"
#include "sketch/builders.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::offset_plane;
using test::xy_plane;

using cad::test::kPi;

// In the XZ sketch plane the first coordinate is model x and the second model z, so a revolve
// about the sketch's y axis turns about model +z.
PlaneRef xz_plane() { return plane_ref::Reference{RefPlane::XZ}; }

// The axis is the sketch's own y axis through its origin, so the x coordinates of a profile are
// its radii. Merging is on, which matters only once the part has a body; tests that need another
// axis, no merge or an axis reference change the returned value.
Revolve revolve_of(SketchId sketch, double angle, RevolveDirection direction = revolve_direction::OneDirection{}) {
    return Revolve{.sketch = sketch,
                   .axis_origin = {0, 0},
                   .axis_dir = {0, 1},
                   .angle = angle,
                   .merge_result = true,
                   .cut = false,
                   .direction = direction,
                   .axis_ref = std::nullopt};
}

// Differs from the boss only in the cut flag, so a cut and a boss of the same sketch sweep the
// same solid.
Revolve cut_of(SketchId sketch, double angle) {
    Revolve r = revolve_of(sketch, angle);
    r.cut = true;
    return r;
}

// The error may be read only when the result holds no value, hence the test of r first. Failure
// messages stream this text.
std::string error_text(const FeatureBuildResult& r) { return r ? "ok" : r.error().to_string(); }

// Fixture with a fresh part for each test, so call counts start at zero and no body exists until a
// test makes one. The helpers hand shapes back as handles in the part's kernel; nothing here
// releases them unless a test does so.
class RevolveEval : public ::testing::Test {
protected:
    test::PartHarness part;

    // An open chain of lines (or a closed one when the last point is the first).
    SketchId chain_sketch(PlaneRef plane, const std::vector<Vec2>& points) {
        // The segments join consecutive points, so {0,0}, {0,10}, {10,10} gives two lines meeting
        // at a corner. The sketch is moved into the part, and only its id is used from then on.
        sketch::Sketch s = sketch::new_sketch();
        sketch::entities_from_segments(s, points);
        return part.sketch_on(std::move(plane), std::move(s));
    }
    // The evaluation of the feature's kind on the current body.
    FeatureBuildResult evaluate(const FeatureId& id) {
        // The node and the context are looked up at each call, so evaluating the same id again
        // after a body was added sees that body. The loft test relies on this.
        const FeatureNode& node = part.node(id);
        const FeatureBuildContext context = part.context();
        // The lambda names its return type because the visitor must give one type for every
        // alternative of the definition, including those that end in the failure below.
        return std::visit(
            [&](const auto& def) -> FeatureBuildResult {
                using K = std::decay_t<decltype(def)>;
                // For a matching kind the return is taken here and the lines after the chain are
                // never reached. Any other kind has all four branches discarded at compile time
                // and falls through to the test failure.
                if constexpr (std::is_same_v<K, Revolve>) return revolve_feature(context, node, def);
                if constexpr (std::is_same_v<K, Loft>) return loft_feature(context, node, def);
                if constexpr (std::is_same_v<K, Sweep>) return sweep_feature_eval(context, node, def);
                if constexpr (std::is_same_v<K, Helix>) return helix_feature(context, node, def);
                ADD_FAILURE() << "not a kind of these evaluations";
                // ADD_FAILURE does not leave the function, so an error is still returned and the
                // caller's own checks can run on.
                return std::unexpected(CadError::other("unexpected kind"));
            },
            node.def);
    }
    // A failed measurement is reported as a non-fatal failure and yields default properties, so
    // the calling test goes on to its comparisons. ASSERT macros could not be used here, since
    // they return without a value.
    MassProperties mass(ShapeHandle shape) {
        auto m = part.kernel->mass_properties(shape);
        EXPECT_TRUE(m) << (m ? "" : m.error().to_string());
        return m.value_or(MassProperties{});
    }
};

// ---- revolve -----------------------------------------------------------------------------

// A ring section 5..10 from the z axis, 4 high, turned about +z: the volume is the turn's share
// of 300 pi, and the start offset shows in where the centroid lies (a turn by t carries +x to
// (cos t, sin t)).
TEST_F(RevolveEval, AnglesAndDirectionsPlaceTheSolid) {
    // Adding sketches and features asks nothing of the kernel, as the tests expecting zero calls
    // show, so one ring can serve all cases without disturbing the counts.
    const SketchId ring = part.rect_sketch(xz_plane(), {5, 0}, {10, 4});
    // The turn is given as a positive size even for a negative angle, because it is used for the
    // volume; the direction shows only in the centroid signs.
    struct Case {
        const char* name;
        double angle;
        RevolveDirection direction;
        double turn;        // the whole angle swept
        double centroid_x;  // sign of the centroid's x and y (0: on the axis)
        double centroid_y;
    };
    // The swept range decides the signs. A half turn runs from 0 to pi, so its middle points to
    // +y; mid plane runs from -pi/2 to pi/2, so its middle points to +x. Two directions of pi/2
    // each cover that same range.
    const std::vector<Case> cases = {
        {"full turn", 2 * kPi, revolve_direction::OneDirection{}, 2 * kPi, 0, 0},
        {"half turn", kPi, revolve_direction::OneDirection{}, kPi, 0, 1},
        {"negative half turn", -kPi, revolve_direction::OneDirection{}, kPi, 0, -1},
        {"mid plane", kPi, revolve_direction::MidPlane{}, kPi, 1, 0},
        {"mid plane full turn", 2 * kPi, revolve_direction::MidPlane{}, 2 * kPi, 0, 0},
        {"two equal directions", kPi / 2, revolve_direction::TwoDirections{kPi / 2}, kPi, 1, 0},
        // From -3pi/4 to pi/4, centred on -pi/4.
        {"two directions, second larger", kPi / 4, revolve_direction::TwoDirections{3 * kPi / 4}, kPi, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = part.add("Revolve", revolve_of(ring, c.angle, c.direction));
        // Read after the feature is added and just before evaluating, so the difference is what
        // the evaluation alone left behind: the finished solid and no helper shape.
        const std::size_t before = part.kernel->live_shapes();
        auto built = evaluate(id);
        ASSERT_TRUE(built) << error_text(built);
        ASSERT_TRUE(built->body);
        // With no body to cut there are no target faces to trace, so no history is given.
        EXPECT_FALSE(built->face_history);
        EXPECT_EQ(part.kernel->live_shapes(), before + 1);
        const MassProperties m = mass(*built->body);
        // A half turn gives pi / 2pi * 300pi = 150pi.
        EXPECT_NEAR(m.volume, c.turn / (2 * kPi) * 300 * kPi, 1e-3);
        EXPECT_NEAR(m.center[2], 2, 1e-6);
        // Axis 0 is x and axis 1 is y. The expected sign is multiplied in, so one comparison
        // serves both sides of the axis.
        for (const auto& [axis, sign] : {std::pair{0, c.centroid_x}, std::pair{1, c.centroid_y}}) {
            if (sign == 0) {
                EXPECT_NEAR(m.center[axis], 0, 1e-6) << axis;
            } else {
                // The bound of 1 is far from the true value: the centroid of a half ring lies
                // 4/(3pi) * 875/75, about 4.95, from the axis, and at 45 degrees each coordinate
                // is still about 3.5.
                EXPECT_GT(m.center[axis] * sign, 1.0) << axis;
            }
        }
        // The built body is the caller's to release. The live count is read afresh for each case,
        // so this only keeps solids from piling up in the store.
        part.kernel->release_shape(*built->body);
    }
}

// An axis moved into the profile (the edge or line it was picked on moved upstream) fails with
// the words the feature's page refuses it with, before the kernel is asked; on the profile's edge
// or outside it the ring builds.
TEST_F(RevolveEval, AnAxisThroughTheProfileFailsInThePagesWords) {
    const SketchId ring = part.rect_sketch(xz_plane(), {5, 0}, {10, 4});
    struct Case {
        double axis_x;
        double volume;  // 0: fails
    };
    // The profile spans x from 5 to 10. Axes at 7 and at 9.99 lie inside it, the latter by only
    // 0.01 from the rim. At 5 the inner radius becomes 0, giving pi * 25 * 4 = 100pi; at 0 the
    // hole has radius 5 and the volume is pi * (100 - 25) * 4 = 300pi.
    for (const Case& c : {Case{7, 0}, Case{9.99, 0}, Case{5, 100 * kPi}, Case{0, 300 * kPi}}) {
        SCOPED_TRACE(c.axis_x);
        Revolve r = revolve_of(ring, 2 * kPi);
        r.axis_origin = {c.axis_x, 0};
        // Taken before the evaluation so that an unchanged count proves the refusal came from the
        // feature's own check and not from the kernel.
        const std::size_t calls = part.kernel->total_calls();
        auto built = evaluate(part.add("Revolve", r));
        if (c.volume == 0) {
            ASSERT_FALSE(built);
            EXPECT_EQ(built.error().text(),
                      "The axis of revolution crosses the profile; pick an axis on or outside the profile's edge");
            EXPECT_EQ(part.kernel->total_calls(), calls);
        } else {
            ASSERT_TRUE(built) << error_text(built);
            EXPECT_NEAR(mass(*built->body).volume, c.volume, 1e-3);
            part.kernel->release_shape(*built->body);
        }
    }
}

// Covers both settings of the merge flag against one target. The sizes are chosen so that a union
// is a plain cylinder: the block's half side of 3 covers the hole of radius 2, and its corners at
// 3 * sqrt(2), about 4.24, stay inside the rim at 5.
TEST_F(RevolveEval, BossMergesWithTheTargetOnlyWhenAsked) {
    // A block of 144 mm^3 round the axis that fills the ring's hole and lies inside its rim.
    part.block({-3, -3}, {3, 3}, 4);
    const ShapeHandle target = *part.body;
    const SketchId ring = part.rect_sketch(xz_plane(), {2, 0}, {5, 4});

    // The block counts as live here, and the union leaves both it and the new body, so the count
    // rises by exactly one: the revolved ring made on the way is gone.
    const std::size_t before = part.kernel->live_shapes();
    auto united = evaluate(part.add("Revolve", revolve_of(ring, 2 * kPi)));
    ASSERT_TRUE(united) << error_text(united);
    EXPECT_EQ(part.kernel->live_shapes(), before + 1);
    // The result is a new shape and not the target changed in place, so the old body remains valid
    // for its owner.
    EXPECT_NE(*united->body, target);
    EXPECT_NEAR(part.volume(*united->body), kPi * 25 * 4, 1e-3);  // the whole cylinder of radius 5
    EXPECT_EQ(part.kernel->solid_count(*united->body).value_or(0), 1u);

    Revolve alone = revolve_of(ring, 2 * kPi);
    alone.merge_result = false;
    auto lone = evaluate(part.add("Revolve", alone));
    ASSERT_TRUE(lone) << error_text(lone);
    // Only the ring from radius 2 to 5: pi * (25 - 4) * 4 = 84pi, with no part of the block in it.
    EXPECT_NEAR(part.volume(*lone->body), kPi * 21 * 4, 1e-3);
    EXPECT_NEAR(part.volume(target), 144, 1e-6);  // the target is left as it was
}

// The ring lies wholly within the block, from z = 0 to 4 in a block 10 high, so the full 300pi is
// removed from 16000.
TEST_F(RevolveEval, RevolvedCutRemovesTheRingAndReportsFaceHistory) {
    part.block({-20, -20}, {20, 20}, 10);
    const ShapeHandle target = *part.body;
    const FeatureId id = part.add("Revolved Cut", cut_of(part.rect_sketch(xz_plane(), {5, 0}, {10, 4}), 2 * kPi));
    const std::size_t before = part.kernel->live_shapes();
    auto built = evaluate(id);
    ASSERT_TRUE(built) << error_text(built);
    // The cutting tool and the common part used for the overlap check are both released; the
    // target and the cut body remain.
    EXPECT_EQ(part.kernel->live_shapes(), before + 1);
    EXPECT_NEAR(part.volume(*built->body), 40 * 40 * 10 - 300 * kPi, 1e-3);
    // The groove opens in the bottom face and splits it in two: five untouched block faces, the
    // bottom's outer part and inner disc, the groove's two cylinders and its floor.
    EXPECT_EQ(part.face_count(*built->body), 10u);
    ASSERT_TRUE(built->face_history);
    // The entries are counted over the six faces of the old block, not over the ten faces of the
    // result.
    EXPECT_EQ(built->face_history->faces.size(), 6u);  // every face of the target has an entry
    EXPECT_NEAR(part.volume(target), 16000, 1e-6);
}

// The ring starts at radius 50 while the block's corners reach only 20 * sqrt(2), about 28.3, so
// tool and target share nothing.
TEST_F(RevolveEval, RevolvedCutThatMissesRemovesNothingAndLeavesNoShape) {
    part.block({-20, -20}, {20, 20}, 10);
    const FeatureId id = part.add("Revolved Cut", cut_of(part.rect_sketch(xz_plane(), {50, 0}, {60, 4}), 2 * kPi));
    // The tool is made before the miss can be known, so an unchanged live count shows that it was
    // released on the way out.
    const std::size_t before = part.kernel->live_shapes();
    // Counting this one operation shows that the miss is found before the cut itself is asked for.
    const std::size_t cuts = part.kernel->calls("boolean_with_report");
    auto built = evaluate(id);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().kind(), CadError::Kind::Feature);
    EXPECT_EQ(built.error().feature_id(), id);
    EXPECT_EQ(built.error().text(), "revolved cut does not intersect the target body; no material would be removed");
    EXPECT_EQ(part.kernel->live_shapes(), before);
    EXPECT_EQ(part.kernel->calls("boolean_with_report"), cuts);
}

// A cut needs something to cut, and that is checked first: even the tool is not revolved, which
// the zero call count proves.
TEST_F(RevolveEval, RevolvedCutWithoutBodyMakesNoShape) {
    const FeatureId id = part.add("Revolved Cut", cut_of(part.rect_sketch(xz_plane(), {5, 0}, {10, 4}), 2 * kPi));
    auto built = evaluate(id);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().text(), "revolved cut requires an existing body");
    EXPECT_EQ(part.kernel->total_calls(), 0u);
}

// Each failing kernel step answers the kernel's text, and whatever was made before it is gone.
TEST_F(RevolveEval, KernelFailuresReleaseEveryIntermediateShape) {
    // The body is needed for the union and cut rows: without one there would be nothing to merge
    // with, and a cut would be refused before reaching the kernel.
    part.block({-20, -20}, {20, 20}, 10);
    const ShapeHandle target = *part.body;
    const SketchId ring = part.rect_sketch(xz_plane(), {5, 0}, {10, 4});
    // The loft sections lie at z = 10 and z = 20, so the loft stands on the block's top face. The
    // sweep path below rises from z = 0 to 20, so its rod starts inside the block and leaves it.
    const SketchId lower = part.rect_sketch(offset_plane(xy_plane(), 10), {-5, -5}, {5, 5});
    const SketchId upper = part.rect_sketch(offset_plane(xy_plane(), 20), {-5, -5}, {5, 5});
    const SketchId disc = part.circle_sketch(xy_plane(), {0, 0}, 1);
    const SketchId path = chain_sketch(xz_plane(), {{0, 0}, {0, 20}});

    const char* injected = "operation failed: injected";
    const char* misses = "revolved cut does not intersect the target body; no material would be removed";
    // Holds the kernel operation that is made to fail and the text the feature must then give. The
    // definition is stored as the general variant so that all four kinds share one loop.
    struct Case {
        const char* name;
        FeatureDef def;
        const char* failing;
        const char* text;
    };
    // Rows of one kind fail at successively later steps, so each leaves more to clean up. A failed
    // revolve has made nothing; a failed union has the revolved solid to release; a failed final
    // cut has the tool and the common part.
    const std::vector<Case> cases = {
        {"boss: revolve", revolve_of(ring, 2 * kPi), "revolve", injected},
        {"boss: union", revolve_of(ring, 2 * kPi), "boolean", injected},
        {"cut: common part", cut_of(ring, 2 * kPi), "intersect_solids", injected},
        // No volume to measure counts as nothing to remove.
        {"cut: common volume", cut_of(ring, 2 * kPi), "mass_properties", misses},
        {"cut: the cut", cut_of(ring, 2 * kPi), "boolean_with_report", injected},
        {"loft: loft", Loft{{lower, upper}, true}, "loft", injected},
        {"loft: union", Loft{{lower, upper}, true}, "boolean", injected},
        {"sweep: sweep", Sweep{disc, path, std::nullopt, true}, "sweep", injected},
        {"sweep: union", Sweep{disc, path, std::nullopt, true}, "boolean", injected},
        {"helix", Helix{RefPlane::XY, 5, 2, 3, Handedness::Right}, "helix", injected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = part.add("Feature", c.def);
        const std::size_t before = part.kernel->live_shapes();
        // Armed last, just before evaluating, so that no other call uses up the failure.
        part.kernel->fail_next(c.failing, KernelError::operation_failed("injected"));
        auto built = evaluate(id);
        // Cleared before any check, because a failed ASSERT returns at once and a failure left
        // armed could otherwise strike the next case or the volume reading after the loop.
        part.kernel->clear_failures();
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error().kind(), CadError::Kind::Feature);
        EXPECT_EQ(built.error().feature_id(), id);
        EXPECT_EQ(built.error().text(), c.text);
        EXPECT_EQ(part.kernel->live_shapes(), before);
    }
    // The target survives all the failures with its 40 * 40 * 10 volume: an evaluation borrows the
    // body and must not release it on an error path.
    EXPECT_NEAR(part.volume(target), 16000, 1e-6);
}

// The context is built by hand because evaluate() would pass the harness's kernel. The expected
// string uses to_string(), which adds the feature id and the word failed around the text that
// other tests compare alone.
TEST_F(RevolveEval, NullKernelRefusalIsTheFeatureError) {
    NullKernel null_kernel;
    const FeatureId id = part.add("Revolve", revolve_of(part.rect_sketch(xz_plane(), {5, 0}, {10, 4}), kPi));
    const FeatureNode& node = part.node(id);
    auto built = revolve_feature(FeatureBuildContext{std::nullopt, null_kernel, part.doc, part.outcomes}, node,
                                 std::get<Revolve>(node.def));
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().to_string(),
              "feature " + id.debug() + " failed: unsupported by this kernel: revolve (null kernel)");
}

// ---- the revolve axis --------------------------------------------------------------------

class RevolveAxisTest : public RevolveEval {
protected:
    // The sketch is built from the base fixture's part, which exists by then because base classes
    // are constructed first. It lies in the XY plane, so a model point (x, y, 0) has sketch
    // coordinates (x, y).
    SketchId sketch = part.rect_sketch(xy_plane(), {5, 0}, {10, 4});
    // Empty until axis_of() first runs, then kept so that later calls and the error id checks
    // refer to the same feature.
    std::optional<FeatureId> revolve;

    // Writes the resolved axis straight into the outcomes, as a rebuild would leave it. The value
    // is a model space point and direction, not sketch coordinates.
    FeatureId axis_feature(const char* name, ReferenceAxisValue value) {
        const FeatureId id = part.add(name, ReferenceAxis{});
        part.outcomes[id].axis = value;
        return id;
    }
    // The feature is switched off after it is added. The lookup can be dereferenced directly
    // because the id was returned by the add just before.
    FeatureId suppressed(const char* name, FeatureDef def) {
        const FeatureId id = part.add(name, std::move(def));
        find_feature(part.doc, id)->suppressed = true;
        return id;
    }
    // The axis of a revolve added after every feature made so far.
    std::expected<RevolveAxis, CadError> axis_of(const std::optional<FeatureId>& ref, Vec2 stored_dir = {0, 1}) {
        // Created on the first call only. Make the referenced features before that call, or they
        // come after the revolve in the document's order.
        if (!revolve) revolve = part.add("Revolve", revolve_of(sketch, kPi));
        // The stored origin is fixed at (1, 2), unlike any referenced axis used here, so a result
        // shows at once whether it came from the stored values or from the reference.
        return revolve_axis(part.context(), part.node(*revolve), sketch, {1, 2}, stored_dir, ref);
    }
};

// Without a reference the stored values come back as they are: the direction (0.5, 0.5) is not
// brought to unit length at this stage. revolve_profile() does that when it places the axis in the
// model.
TEST_F(RevolveAxisTest, StoredAxisWithoutReference) {
    auto axis = axis_of(std::nullopt, {0.5, 0.5});
    ASSERT_TRUE(axis);
    EXPECT_EQ(*axis, (RevolveAxis{{1, 2}, {0.5, 0.5}}));
}

// The same downward axis is asked for twice with opposite stored directions. The origin comes from
// the reference both times, (3, 7) and not the stored (1, 2); the stored direction only picks
// which of the two senses is used.
TEST_F(RevolveAxisTest, ReferencedAxisIsProjectedAndFollowsTheStoredDirection) {
    const FeatureId down = axis_feature("Axis1", {{3, 7, 0}, {0, -1, 0}});
    auto along = axis_of(down, {0, 1});
    ASSERT_TRUE(along) << along.error().to_string();
    EXPECT_EQ(*along, (RevolveAxis{{3, 7}, {0, 1}}));  // reversed to agree with the stored direction
    auto against = axis_of(down, {0, -1});
    ASSERT_TRUE(against);
    EXPECT_EQ(*against, (RevolveAxis{{3, 7}, {0, -1}}));
}

TEST_F(RevolveAxisTest, RevolveAboutAReversedReferencedAxis) {
    // The axis points down the sketch's y axis; the stored direction turns it round, so the
    // half turn runs as it would about the stored axis.
    const SketchId ring = part.rect_sketch(xz_plane(), {5, 0}, {10, 4});
    const FeatureId down = axis_feature("Axis1", {{0, 0, 0}, {0, 0, -1}});
    Revolve r = revolve_of(ring, kPi);
    r.axis_ref = down;
    auto built = evaluate(part.add("Revolve", r));
    ASSERT_TRUE(built) << error_text(built);
    const MassProperties m = mass(*built->body);
    EXPECT_NEAR(m.volume, 150 * kPi, 1e-3);
    // A half turn about +z carries the ring through +y. Had the axis kept its own direction, -z,
    // the centroid would lie on the -y side, near -4.95.
    EXPECT_GT(m.center[1], 1.0);
}

// Each feature breaks one condition on the way from a reference to a usable axis: it must exist,
// be a Reference Axis, be active, have a resolved axis, and lie in the sketch plane. Vertical runs
// along the XY plane's normal; Lifted is parallel to the plane but 5 above it.
TEST_F(RevolveAxisTest, ReferenceProblems) {
    const FeatureId vertical = axis_feature("Vertical", {{0, 0, 0}, {0, 0, 1}});
    const FeatureId lifted = axis_feature("Lifted", {{0, 0, 5}, {1, 0, 0}});
    // Added without an outcome, so the feature itself is sound and only its resolved axis is
    // lacking.
    const FeatureId unbuilt = part.add("Unbuilt", ReferenceAxis{});
    const FeatureId fillet = suppressed("Fillet1", Fillet{});
    const FeatureId hidden = suppressed("Hidden", ReferenceAxis{});
    // A new id that is never added to the document.
    const FeatureId missing = FeatureId::new_id();

    struct Case {
        FeatureId ref;
        CadError::Kind kind;
        std::string text;
    };
    const std::vector<Case> cases = {
        {missing, CadError::Kind::DanglingReference, "referenced axis feature " + missing.debug() + " does not exist"},
        // The kind is asked before suppression.
        {fillet, CadError::Kind::Feature, "the revolve axis must be a Reference Axis; 'Fillet1' is a Fillet"},
        {hidden, CadError::Kind::DanglingReference, "referenced axis feature 'Hidden' is suppressed"},
        {unbuilt, CadError::Kind::Feature,
         "referenced axis feature 'Unbuilt' has no resolved axis (it may have failed to rebuild)"},
        {vertical, CadError::Kind::Feature,
         "revolve axis 'Vertical': reference axis is not parallel to the sketch plane"},
        {lifted, CadError::Kind::Feature, "revolve axis 'Lifted': reference axis does not lie in the sketch plane"},
    };
    for (const Case& c : cases) {
        auto axis = axis_of(c.ref);
        ASSERT_FALSE(axis) << c.text;
        EXPECT_EQ(axis.error().kind(), c.kind) << c.text;
        EXPECT_EQ(axis.error().text(), c.text);
        // The id is compared only for errors of the Feature kind, where it names the revolve that
        // was being built and not the axis it refers to.
        if (c.kind == CadError::Kind::Feature) {
            EXPECT_EQ(axis.error().feature_id(), *revolve);
        }
    }
}

TEST_F(RevolveAxisTest, RolledBackAxisIsRefused) {
    const FeatureId axis = axis_feature("Axis1", {{0, 0, 0}, {0, 1, 0}});
    // The same reference resolves first, which shows that the later refusal comes from the
    // rollback alone. The outcome still holds its axis at that point, so a recorded axis does not
    // make a rolled back feature usable.
    ASSERT_TRUE(axis_of(axis));
    part.doc.rollback_index = 0;
    auto refused = axis_of(axis);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), CadError::Kind::DanglingReference);
    EXPECT_EQ(refused.error().text(), "referenced axis feature 'Axis1' is rolled back");
}

// ---- revolve angles ----------------------------------------------------------------------

TEST(RevolveProfile, AngleChecks) {
    // Only the node's id matters here, for the errors. The angles come in as arguments, and the
    // empty profile gives the axis check nothing to cross, so the angle rules are seen on their
    // own.
    const FeatureNode node{FeatureId::new_id(), "Revolve", Revolve{}, false, {}};
    const Profile profile;
    const RevolveAxis axis{{0, 0}, {0, 1}};
    struct Case {
        double angle;
        RevolveDirection direction;
        std::optional<double> total;  // none: refused with `error`
        const char* error;
    };
    const char* finite = "revolve angles must be finite and positive";
    const char* exceed = "revolve directions together exceed 360 degrees";
    // Slightly over a full turn is let through unchanged: an excess of 5e-10 passes and 1e-8 does
    // not. With two directions each angle is checked for itself, so 1.0 with -0.5 is refused
    // though the sum is positive, while 3.5 and 3.0 are each fine but total 6.5, above 2pi at
    // about 6.283.
    const std::vector<Case> cases = {
        {2 * kPi, revolve_direction::MidPlane{}, 2 * kPi, ""},
        {2 * kPi + 5e-10, revolve_direction::OneDirection{}, 2 * kPi + 5e-10, ""},
        {2 * kPi + 1e-8, revolve_direction::OneDirection{}, std::nullopt, exceed},
        {3.5, revolve_direction::TwoDirections{3.0}, std::nullopt, exceed},
        {1.0, revolve_direction::TwoDirections{-0.5}, std::nullopt, finite},
        {-1.0, revolve_direction::MidPlane{}, std::nullopt, finite},
        {std::nan(""), revolve_direction::OneDirection{}, std::nullopt, finite},
        {1.0, revolve_direction::TwoDirections{INFINITY}, std::nullopt, finite},
        // A negative turn in one direction reaches the kernel, up to a full turn.
        {-1.0, revolve_direction::OneDirection{}, -1.0, ""},
        {-2 * kPi, revolve_direction::OneDirection{}, -2 * kPi, ""},
        {-7.0, revolve_direction::OneDirection{}, std::nullopt, exceed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto input = revolve_profile(node, profile, axis, c.angle, c.direction);
        if (c.total) {
            ASSERT_TRUE(input) << input.error().to_string();
            // Compared exactly, since the angle is to be passed on without rounding or clamping to
            // a full turn.
            EXPECT_EQ(input->angle, *c.total);
        } else {
            ASSERT_FALSE(input);
            EXPECT_EQ(input.error().kind(), CadError::Kind::Feature);
            EXPECT_EQ(input.error().feature_id(), node.id);
            EXPECT_EQ(input.error().text(), c.error);
        }
    }
}

TEST(RevolveProfile, AxisPlacedInModelSpaceAndPlaneTurnedBackByTheStartOffset) {
    const FeatureNode node{FeatureId::new_id(), "Revolve", Revolve{}, false, {}};
    Profile profile;
    // The plane is lifted to z = 5 so that a sketch point must gain the plane's origin on its way
    // into the model: (2, 1) becomes (2, 1, 5).
    profile.plane = Plane{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
    // The circle spans x from 3 to 5, clear of the axis at x = 2, so the crossing check lets it
    // pass.
    profile.contours.push_back(Contour{{CurveSeg::Circle{{4, 0}, 1}}});
    // A direction of length 3, to show that the model space direction comes out at unit length.
    const RevolveAxis axis{{2, 1}, {0, 3}};

    auto one = revolve_profile(node, profile, axis, kPi, revolve_direction::OneDirection{});
    ASSERT_TRUE(one);
    // One direction starts at the sketch plane itself, so the profile is handed on unturned.
    EXPECT_EQ(one->profile, profile);
    EXPECT_EQ(one->axis_origin, (Vec3{2, 1, 5}));
    EXPECT_EQ(one->axis_direction, (Vec3{0, 1, 0}));

    auto mid = revolve_profile(node, profile, axis, kPi / 2, revolve_direction::MidPlane{});
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->angle, kPi / 2);
    // Only the plane is turned; the contours are in plane coordinates and stay as they were.
    EXPECT_EQ(mid->profile.contours, profile.contours);
    // Turned by -pi/4 about +y through (2, 1, 5): +x goes to (cos, 0, sin) of pi/4.
    const Plane& p = mid->profile.plane;
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(norm(p.x_axis - Vec3{h, 0, h}), 0, 1e-12);
    EXPECT_NEAR(norm(p.y_axis - Vec3{0, 1, 0}), 0, 1e-12);
    // The old origin lies at (-2, -1, 0) from the axis point. The turn makes that (-2h, -1, -2h),
    // and adding (2, 1, 5) gives (2 - 2h, 0, 5 - 2h), about (0.586, 0, 3.586).
    EXPECT_NEAR(norm(p.origin - Vec3{2 - 2 * h, 0, 5 - 2 * h}), 0, 1e-12);
}

// ---- sweep -------------------------------------------------------------------------------

TEST_F(RevolveEval, SweepAlongAnOpenPathSketch) {
    const SketchId disc = part.circle_sketch(xy_plane(), {0, 0}, 1);
    // The path climbs 10 along model z and then runs 10 along x. It starts at the centre of the
    // disc and leaves it at a right angle.
    const SketchId path = chain_sketch(xz_plane(), {{0, 0}, {0, 10}, {10, 10}});
    const FeatureId id = part.add("Sweep", Sweep{disc, path, std::nullopt, true});
    const std::size_t before = part.kernel->live_shapes();
    auto built = evaluate(id);
    ASSERT_TRUE(built) << error_text(built);
    EXPECT_EQ(part.kernel->live_shapes(), before + 1);
    EXPECT_NEAR(part.volume(*built->body), kPi * 20, 0.2);  // two legs of 10 with a mitred corner
    EXPECT_EQ(part.kernel->solid_count(*built->body).value_or(0), 1u);
}

// The rod is 10 long and starts at the block's underside, so 4 of its length is inside the block
// and adds nothing when merged. Unmerged, the whole 10pi is there.
TEST_F(RevolveEval, SweepMergesIntoTheTargetOnlyWhenAsked) {
    part.block({-5, -5}, {5, 5}, 4);
    const SketchId disc = part.circle_sketch(xy_plane(), {0, 0}, 1);
    const SketchId path = chain_sketch(xz_plane(), {{0, 0}, {0, 10}});
    Sweep sweep{disc, path, std::nullopt, true};
    auto united = evaluate(part.add("Sweep", sweep));
    ASSERT_TRUE(united) << error_text(united);
    EXPECT_NEAR(part.volume(*united->body), 400 + kPi * 6, 1e-3);  // the rod stands 6 above the block

    sweep.merge_result = false;
    auto alone = evaluate(part.add("Sweep", sweep));
    ASSERT_TRUE(alone) << error_text(alone);
    EXPECT_NEAR(part.volume(*alone->body), kPi * 10, 1e-3);
}

// Calls sweep_feature() directly, since the path checks belong to it and the merge flag plays no
// part. The one empty Sweep feature serves all rows: its node gives the id for the errors, and the
// sketches and helix come from the row.
TEST_F(RevolveEval, SweepPathRefusals) {
    const SketchId disc = part.circle_sketch(xy_plane(), {0, 0}, 1);
    const SketchId loop = part.rect_sketch(xz_plane(), {0, 0}, {10, 10});
    const SketchId open = chain_sketch(xz_plane(), {{0, 0}, {0, 10}});
    const FeatureId extrude = part.add("Extrude1", ExtrudeBoss{});
    const FeatureId failed_helix = part.add("Helix1", Helix{});
    part.outcomes[failed_helix] = FeatureOutcome{};  // failed: no body recorded
    const SketchId nowhere = SketchId::new_id();
    const FeatureId no_helix = FeatureId::new_id();
    const FeatureId id = part.add("Sweep", Sweep{});

    struct Case {
        Sweep sweep;
        std::string text;
    };
    // Some rows break more than one rule, which fixes the order of the checks. The first names
    // both a sketch and a helix that failed, and is refused for naming both; the second uses one
    // unknown sketch twice and is refused for the repetition.
    const std::vector<Case> cases = {
        {{disc, open, failed_helix, true}, "sweep path must be either a path sketch or a helix, not both"},
        // Refused before either sketch is looked at.
        {{nowhere, nowhere, std::nullopt, true}, "sweep profile and path must be different sketches"},
        {{disc, loop, std::nullopt, true}, "sweep path sketch is a closed loop; the path must be an open chain"},
        {{disc, std::nullopt, std::nullopt, true}, "sweep requires a path: a path sketch or a helix"},
        {{disc, std::nullopt, no_helix, true}, "sweep path helix " + no_helix.debug() + " does not exist"},
        {{disc, std::nullopt, extrude, true},
         "sweep path must reference a Helix/Spiral feature; \"Extrude1\" is a Extrude"},
        {{disc, std::nullopt, failed_helix, true}, "sweep path helix " + failed_helix.debug() + " has no rebuilt body"},
    };
    for (const Case& c : cases) {
        auto swept = sweep_feature(part.context(), part.node(id), c.sweep.profile_sketch, c.sweep.path_sketch,
                                   c.sweep.helix_path);
        ASSERT_FALSE(swept) << c.text;
        EXPECT_EQ(swept.error().kind(), CadError::Kind::Feature) << c.text;
        EXPECT_EQ(swept.error().feature_id(), id);
        EXPECT_EQ(swept.error().text(), c.text);
    }
    // Every refusal is made from the document and the outcomes alone.
    EXPECT_EQ(part.kernel->total_calls(), 0u);
}

TEST_F(RevolveEval, SweepAlongAHelixLeavesTheHelixInTheStore) {
    const FeatureId helix = part.add("Helix1", Helix{RefPlane::XY, 10, 5, 2, Handedness::Right});
    auto curve = evaluate(helix);
    ASSERT_TRUE(curve) << error_text(curve);
    // The sweep finds its helix through the recorded outcomes, so the curve must be stored here
    // before the sweep is evaluated.
    part.outcomes[helix].body = curve->body;

    // A disc across the helix's start at (10, 0, 0); the XZ plane is nearly square to its tangent.
    const SketchId disc = part.circle_sketch(xz_plane(), {10, 0}, 1);
    const FeatureId id = part.add("Sweep", Sweep{disc, std::nullopt, helix, true});
    const std::size_t before = part.kernel->live_shapes();
    auto coil = evaluate(id);
    ASSERT_TRUE(coil) << error_text(coil);
    EXPECT_EQ(part.kernel->live_shapes(), before + 1);
    // Each turn of a helix unrolls into a right triangle with legs 2pi * 10 and the pitch of 5, so
    // two turns measure about 126.06. With a disc of area pi the volume is about 396, checked to 2
    // percent.
    const double length = 2 * std::hypot(2 * kPi * 10, 5);
    EXPECT_NEAR(part.volume(*coil->body), kPi * length, 0.02 * kPi * length);
    EXPECT_TRUE(part.kernel->topology(*curve->body));  // the helix is still there
}

// A radius 3 disc swept three turns along a helix of radius 10: the turns stand apart while the
// pitch exceeds the disc's 6 mm, and the coil then holds about the disc's revolved volume three
// times over (the disc lies in a plane through the axis; the sweep turns it a little along the
// way, and the helix is an interpolated curve); at a pitch of 6 or less the turns meet, and the
// sweep fails rather than count their overlap twice.
TEST_F(RevolveEval, ASweepWhoseTurnsMeetFails) {
    const SketchId disc = part.circle_sketch(xz_plane(), {10, 0}, 3);
    // Three turns of the disc's area, 9pi, times the circle its centre runs along, 2pi * 10: about
    // 5330. The pitch is left out, which the 2 percent allowance covers.
    const double coil = 3 * 2 * kPi * 10 * kPi * 9;
    struct Case {
        double pitch;
        std::string text;  // empty: builds
    };
    // The disc spans 6 along the axis, from z = -3 to 3. A pitch of 6.5 leaves a gap of 0.5 and
    // builds; a pitch of exactly 6 makes neighbouring turns touch and is already refused.
    const Case cases[] = {
        {10, ""},
        {6.5, ""},
        {6,
         "the turns of the sweep run into each other: the profile spans 6 mm along the helix axis and the helix pitch "
         "is 6 mm; make the pitch larger or the profile smaller"},
        {4,
         "the turns of the sweep run into each other: the profile spans 6 mm along the helix axis and the helix pitch "
         "is 4 mm; make the pitch larger or the profile smaller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        const FeatureId helix = part.add("Helix1", Helix{RefPlane::XY, 10, c.pitch, 3, Handedness::Right});
        auto curve = evaluate(helix);
        ASSERT_TRUE(curve) << error_text(curve);
        // Each case adds its own helix, so its outcome is stored under a new id and the sweep
        // cannot pick up the curve of the case before.
        part.outcomes[helix].body = curve->body;
        auto swept = evaluate(part.add("Sweep", Sweep{disc, std::nullopt, helix, true}));
        if (c.text.empty()) {
            ASSERT_TRUE(swept) << error_text(swept);
            EXPECT_NEAR(part.volume(*swept->body), coil, 0.02 * coil);
        } else {
            ASSERT_FALSE(swept);
            EXPECT_EQ(swept.error().text(), c.text);
        }
    }
}

// ---- loft --------------------------------------------------------------------------------

TEST_F(RevolveEval, LoftThroughSectionsAndIntoTheTarget) {
    const SketchId base = part.rect_sketch(xy_plane(), {-5, -5}, {5, 5});
    const SketchId top = part.rect_sketch(offset_plane(xy_plane(), 10), {-2.5, -2.5}, {2.5, 2.5});
    // One feature is evaluated twice, first with no body and then with a block present. The merge
    // flag is set from the start and has no effect the first time.
    const FeatureId id = part.add("Loft", Loft{{base, top}, true});
    const std::size_t before = part.kernel->live_shapes();
    auto frustum = evaluate(id);
    ASSERT_TRUE(frustum) << error_text(frustum);
    EXPECT_EQ(part.kernel->live_shapes(), before + 1);
    // The frustum formula h/3 * (A + B + sqrt(A * B)) with areas 100 and 25, whose root is 50, and
    // height 10: about 583.33.
    EXPECT_NEAR(part.volume(*frustum->body), 10.0 / 3 * (100 + 25 + 50), 1e-6);
    EXPECT_EQ(part.face_count(*frustum->body), 6u);

    part.block({-10, -10}, {10, 10}, 1);
    const std::size_t with_target = part.kernel->live_shapes();
    auto united = evaluate(id);
    ASSERT_TRUE(united) << error_text(united);
    // The block adds one shape of its own, so the count is read again after it. The frustum made
    // for the union is released.
    EXPECT_EQ(part.kernel->live_shapes(), with_target + 1);
    // Less the slice of the frustum below z = 1, whose top side is 9.5.
    EXPECT_NEAR(part.volume(*united->body), 400 + 10.0 / 3 * 175 - (100 + 90.25 + 95) / 3, 1e-6);
}

TEST_F(RevolveEval, LoftSectionRefusals) {
    // Two separate rectangles in one sketch, 2 apart, give two closed contours where a loft
    // section may have only one.
    sketch::Sketch two_loops = sketch::new_sketch();
    sketch::add_corner_rectangle(two_loops, {0, 0}, {1, 1});
    sketch::add_corner_rectangle(two_loops, {3, 0}, {4, 1});
    const SketchId pair = part.sketch_on(offset_plane(xy_plane(), 5), std::move(two_loops));
    const SketchId base = part.rect_sketch(xy_plane(), {-5, -5}, {5, 5});

    auto one = evaluate(part.add("Loft", Loft{{base}, false}));
    ASSERT_FALSE(one);
    EXPECT_EQ(one.error().text(), "loft requires at least two sketches");
    const FeatureId loops = part.add("Loft", Loft{{base, pair}, false});
    auto refused = evaluate(loops);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(),
              "loft sketch " + pair.to_string() + " must yield exactly one closed contour (got 2)");
    EXPECT_EQ(refused.error().feature_id(), loops);
    // Both refusals come before the kernel is asked, so the good base section leaves no shape
    // behind either.
    EXPECT_EQ(part.kernel->total_calls(), 0u);
}

// ---- helix -------------------------------------------------------------------------------

TEST(HelixFrame, StandardPlanesGiveTheirDirectionsInOrder) {
    // The order of the two directions fixes the normal, and with it the side a helix climbs
    // towards: x cross y is +z, y cross z is +x, but x cross z is -y.
    EXPECT_EQ(helix_frame(RefPlane::XY), (Plane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(helix_frame(RefPlane::YZ), (Plane{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(helix_frame(RefPlane::XZ), (Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
}

// A quarter turn shows both the axis (the plane's normal) and the sense of the turn.
TEST_F(RevolveEval, HelixRunsAboutThePlaneNormalInItsHandedness) {
    struct Case {
        RefPlane plane;
        Handedness hand;
        Vec3 start;
        Vec3 end;  // where a quarter turn of radius 10 and pitch 8 ends
    };
    // A quarter turn climbs 0.25 * 8 = 2 along the normal. The start lies on the plane's first
    // direction; a right-handed turn ends on the second, and a left-handed one on its opposite,
    // with the same climb.
    const std::vector<Case> cases = {
        {RefPlane::XY, Handedness::Right, {10, 0, 0}, {0, 10, 2}},
        {RefPlane::XY, Handedness::Left, {10, 0, 0}, {0, -10, 2}},
        {RefPlane::XZ, Handedness::Right, {10, 0, 0}, {0, -2, 10}},  // the XZ normal is -y
        {RefPlane::YZ, Handedness::Right, {0, 10, 0}, {2, 0, 10}},
    };
    for (const Case& c : cases) {
        // Packs the plane and the hand into one number to tell the cases apart in the output.
        SCOPED_TRACE(static_cast<int>(c.plane) * 10 + static_cast<int>(c.hand));
        const FeatureId id = part.add("Helix", Helix{c.plane, 10, 8, 0.25, c.hand});
        const std::size_t before = part.kernel->live_shapes();
        auto built = evaluate(id);
        ASSERT_TRUE(built) << error_text(built);
        EXPECT_EQ(part.kernel->live_shapes(), before + 1);
        auto topology = part.kernel->topology(*built->body);
        ASSERT_TRUE(topology);
        // An open curve has just its two ends as vertices.
        ASSERT_EQ(topology->vertices.size(), 2u);
        const Vec3 a = topology->vertices[0];
        const Vec3 b = topology->vertices[1];
        // The kernel's order of the vertices is not relied on: whichever lies at the start is
        // matched with it, and the other must be the end. If neither does, the first check fails.
        const bool a_starts = norm(a - c.start) < 1e-6;
        EXPECT_NEAR(norm((a_starts ? a : b) - c.start), 0, 1e-6);
        EXPECT_NEAR(norm((a_starts ? b : a) - c.end), 0, 1e-6);
    }
    // A pitch of zero would close the turns onto one circle. The kernel's invalid input text is
    // passed on as the feature's error.
    auto refused = evaluate(part.add("Helix", Helix{RefPlane::XY, 10, 0, 1, Handedness::Right}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "invalid input: helix pitch must be positive (>= 1e-6 mm)");
}

}  // namespace
}  // namespace cad
