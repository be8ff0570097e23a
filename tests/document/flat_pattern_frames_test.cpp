/*
 * Checks how a plane reference becomes a frame (an origin and two axes) without a document at
 * hand, and which frames pass as support frames. plane_ref_frame follows a chain of Offset planes
 * down to its base and adds up the distances along the base's normal, or returns an error.
 * finite_frame accepts or rejects a frame it is given. Failures are compared by their exact text,
 * so rewording a message means changing it here too.
 */
#include "document/flat_pattern_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"

namespace cad {
namespace {

PlaneRef offset(PlaneRef base, double distance) { return plane_ref::Offset{Box<PlaneRef>(std::move(base)), distance}; }
PlaneRef standard(RefPlane plane) { return plane_ref::Reference{plane}; }

// Stacks `levels` unit offsets on XY, so the plane lies at z = levels and the origin shows how
// many levels were walked.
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
        // ASSERT ends the test before an empty result is dereferenced, so the cases after a
        // failing one do not run.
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
    // 64 levels resolve and 65 do not. Each 1e308 is finite, but their sum exceeds the largest
    // double (about 1.8e308), so the total needs checking as well as each distance.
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

TEST(FlatPatternFrames, FiniteOrthonormalFrames) {
    // cos(89.99 degrees) is about 0.00017, so the second axis still has unit length and fails only
    // for not being perpendicular. A length off by 1e-8 passes; one off by 1e-4 does not.
    const double a = 89.99 * std::numbers::pi / 180;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        PlaneFrame frame;
        bool passes;
    };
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

}  // namespace
}  // namespace cad
