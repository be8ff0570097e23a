/*
 * Checks how sketch planes become coordinate frames for the flat pattern and what is then decided
 * from those frames. A plane reference is resolved either from the document alone or with rebuild
 * results, and the frame has to be finite and orthonormal before a sketched bend's side is read
 * from it. The last test covers the separate question of whether a vector lies in a frame's plane.
 * Tables of cases sit close to both sides of the limits, so a changed tolerance or depth limit
 * shows up here.
 */
#include "sheet_metal/flat_pattern_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"

namespace cad {
namespace {

PlaneRef offset(PlaneRef base, double distance) { return plane_ref::Offset{Box<PlaneRef>(std::move(base)), distance}; }
PlaneRef standard(RefPlane plane) { return plane_ref::Reference{plane}; }

// Builds a chain of 1 mm offsets over XY, so the origin's z equals the number of levels. With zero
// levels it is the bare standard plane.
PlaneRef nested(std::size_t levels) {
    PlaneRef plane = standard(RefPlane::XY);
    for (std::size_t i = 0; i < levels; ++i) plane = offset(plane, 1);
    return plane;
}

TEST(FlatPatternFrames, StandardPlanesAndOffsetChains) {
    struct Case {
        PlaneRef plane;
        PlaneFrame frame;
    };
    // A frame is origin, x axis and y axis; its normal is x cross y, and offsets add up along it.
    // YZ has normal +x, so 4 gives x = 4. On XZ, 3 + 5 gives y = -8; on XY, 3 - 5 gives z = -2.
    // The chain of 64 offsets is the deepest one accepted.
    const std::vector<Case> cases{
        {standard(RefPlane::XY), PlaneFrame{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {offset(standard(RefPlane::YZ), 4), PlaneFrame{{4, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        // XZ's normal is -y, so offsets move the origin toward -y.
        {offset(offset(standard(RefPlane::XZ), 3), 5), PlaneFrame{{0, -8, 0}, {1, 0, 0}, {0, 0, 1}}},
        {offset(offset(standard(RefPlane::XY), 3), -5), PlaneFrame{{0, 0, -2}, {1, 0, 0}, {0, 1, 0}}},
        {nested(64), PlaneFrame{{0, 0, 64}, {1, 0, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        const auto frame = plane_ref_frame(c.plane);
        ASSERT_TRUE(frame.has_value()) << frame.error().text();
        EXPECT_EQ(*frame, c.frame);
    }
}

TEST(FlatPatternFrames, PlanesThatNeedRebuildResultsOrAreBroken) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string results = "flat pattern sketch needs rebuild results for its reference plane";
    struct Case {
        PlaneRef plane;
        std::string message;
    };
    // One level more than 64 is refused. Two offsets of 1e308 are each finite but their sum
    // overflows to infinity, so the total has to be checked as well as each distance. An offset
    // from a datum plane reports the datum's own problem, because the base must be resolved first.
    const std::vector<Case> cases{
        {nested(65), "flat pattern plane reference nesting too deep"},
        {offset(standard(RefPlane::XY), inf), "flat pattern plane offset must be finite"},
        {offset(offset(standard(RefPlane::XY), 1e308), 1e308), "flat pattern plane offset must be finite"},
        {plane_ref::Face{GeometryRef{}}, "flat pattern sketch needs resolved face topology"},
        {plane_ref::Datum{test::fixed_id<FeatureId>(3)}, results},
        {offset(plane_ref::Datum{test::fixed_id<FeatureId>(3)}, 2), results},
        {plane_ref::MidPlane{Box<PlaneRef>(standard(RefPlane::XY)), Box<PlaneRef>(standard(RefPlane::XY))}, results},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto frame = plane_ref_frame(c.plane);
        ASSERT_FALSE(frame.has_value());
        EXPECT_EQ(frame.error().text(), c.message);
    }
}

TEST(FlatPatternFrames, BothResolversPlaceStandardPlanesAlike) {
    const PlaneRef plane = offset(standard(RefPlane::YZ), 7);
    const auto from_document = document_plane_resolver()(plane);
    // An empty resolution is enough here, since a standard plane and its offsets depend on no
    // rebuilt feature.
    const auto from_rebuild = rebuild_plane_resolver(PlaneResolution{})(plane);
    ASSERT_TRUE(from_document.has_value());
    ASSERT_TRUE(from_rebuild.has_value()) << from_rebuild.error().text();
    EXPECT_EQ(*from_document, *from_rebuild);
    // Only the document resolver refuses a datum plane for want of rebuild results.
    const PlaneRef datum = plane_ref::Datum{test::fixed_id<FeatureId>(3)};
    EXPECT_EQ(document_plane_resolver()(datum).error().text(),
              "flat pattern sketch needs rebuild results for its reference plane");
}

TEST(FlatPatternFrames, FiniteOrthonormalFrames) {
    // The cosine of 89.99 degrees is about 1.7e-4, so these two unit axes are just visibly out of
    // square.
    const double a = 89.99 * std::numbers::pi / 180;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        PlaneFrame frame;
        bool passes;
    };
    // An axis length off by 1e-8 passes and one off by 1e-4 does not. The third frame has axes of
    // unit length and fails on the angle alone; the fourth has perfect axes and fails on its
    // origin.
    const std::vector<Case> cases{
        {PlaneFrame{{1, 2, 3}, {1.00000001, 0, 0}, {0, 1.00000001, 0}}, true},
        {PlaneFrame{{0, 0, 0}, {1.0001, 0, 0}, {0, 1, 0}}, false},
        {PlaneFrame{{0, 0, 0}, {1, 0, 0}, {std::cos(a), std::sin(a), 0}}, false},
        {PlaneFrame{{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
    };
    for (const Case& c : cases) {
        const auto frame = finite_frame(c.frame);
        EXPECT_EQ(frame.has_value(), c.passes);
        if (!c.passes) {
            EXPECT_EQ(frame.error().text(), "flat pattern requires a finite orthonormal support frame");
        }
    }
}

// A SketchedBend on a sketch in `plane` flips when its (possibly reversed) sketch normal points
// against the base frame's normal; anything that keeps the sketch's frame from being known gives
// no answer rather than a guess.
TEST(FlatPatternFrames, SketchedBendSides) {
    const SketchId id = test::fixed_id<SketchId>(1);
    auto bend = [&](bool reverse) {
        SketchedBend b;
        b.sketch = id;
        b.options.reverse_direction = reverse;
        return FeatureDef(b);
    };
    auto sketches_on = [&](PlaneRef plane) {
        std::map<SketchId, SketchNode> sketches;
        sketches[id] = SketchNode{"Sketch1", {}, std::move(plane)};
        return sketches;
    };
    const PlaneFrame up = PlaneFrame{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The y axis is turned round, so x cross y gives the normal -z. The origin at z = 9 plays no
    // part in which side a bend takes.
    const PlaneFrame down = PlaneFrame{{0, 0, 9}, {1, 0, 0}, {0, -1, 0}};
    struct Case {
        std::string name;
        bool reverse;
        PlaneRef plane;
        PlaneFrame base;
        std::optional<bool> flips;
    };
    // XY has normal +z. Against the base facing down it flips; reversing the bend as well makes
    // both normals -z, and the flip is gone. XZ has normal -y, whose dot product with +z is 0, and
    // only a negative one flips.
    const std::vector<Case> cases{
        {"same side", false, standard(RefPlane::XY), up, false},
        {"reversed", true, standard(RefPlane::XY), up, true},
        {"base faces down", false, offset(standard(RefPlane::XY), 4), down, true},
        {"reversed against a base facing down", true, standard(RefPlane::XY), down, false},
        // A perpendicular sketch is not against the base.
        {"perpendicular", false, standard(RefPlane::XZ), up, false},
        {"datum plane without rebuild results", false, plane_ref::Datum{test::fixed_id<FeatureId>(3)}, up,
         std::nullopt},
        {"plane offset too far", false, offset(standard(RefPlane::XY), std::numeric_limits<double>::infinity()), up,
         std::nullopt},
    };
    const PlaneResolver alone = document_plane_resolver();  // no rebuild results
    for (const Case& c : cases) {
        EXPECT_EQ(sketched_bend_flips(bend(c.reverse), sketches_on(c.plane), c.base, alone), c.flips) << c.name;
    }
    // No answer is distinct from false: false says the sides are known and agree, nullopt says
    // they could not be compared.
    EXPECT_EQ(sketched_bend_flips(bend(false), {}, up, alone), std::nullopt) << "sketch missing";
    EXPECT_EQ(sketched_bend_flips(FeatureDef{}, sketches_on(standard(RefPlane::XY)), up, alone), std::nullopt)
        << "not a sketched bend";

    // With rebuild results the resolver places the datum; its frame must still be orthonormal.
    const auto datum = sketches_on(plane_ref::Datum{test::fixed_id<FeatureId>(3)});
    // Answers the same datum that gave nullopt above, now with normal -z against the base's +z, so
    // the bend flips.
    const PlaneResolver facing_down = [&](const PlaneRef&) -> std::expected<PlaneFrame, CadError> { return down; };
    const PlaneResolver skewed = [&](const PlaneRef&) -> std::expected<PlaneFrame, CadError> {
        // The axes' dot product is 0.1, so they are not square. Their cross product is still
        // exactly +z, so without the orthonormal check this would come out as false instead of no
        // answer.
        return PlaneFrame{{0, 0, 0}, {1, 0, 0}, {0.1, 1, 0}};
    };
    EXPECT_EQ(sketched_bend_flips(bend(false), datum, up, facing_down), true);
    EXPECT_EQ(sketched_bend_flips(bend(false), datum, up, skewed), std::nullopt);
}

TEST(FlatPatternFrames, VectorsInPlane) {
    // The origin is away from zero, but the cases are directions, not points, so it must not
    // affect them.
    const PlaneFrame frame{{5, 5, 5}, {0, 1, 0}, {0, 0, 1}};  // normal +x
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vec3 v;
        bool in_plane;
    };
    // What counts is the part along the normal relative to the whole length: 5e-5 over 1e3 is 5e-8
    // and passes like the short vector, while 2e-7 over 1 fails. A zero vector has no direction
    // and is refused, and so are vectors with a NaN or infinite component, even when their x is 0.
    const std::vector<Case> cases{
        {{0, 3, -4}, true},     {{5e-8, 0, 1}, true},  // tilted by 5e-8 of its length
        {{2e-7, 0, 1}, false},                         // and by 2e-7
        {{5e-5, 0, 1e3}, true},                        // the test scales with the vector
        {{1, 0, 0}, false},     {{0, 0, 0}, false},
        {{0, nan, 1}, false},   {{0, std::numeric_limits<double>::infinity(), 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vector_in_plane(frame, c.v), c.in_plane) << c.v[0] << ", " << c.v[1] << ", " << c.v[2];
    }
}

}  // namespace
}  // namespace cad
