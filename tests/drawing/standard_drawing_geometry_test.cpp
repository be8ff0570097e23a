// The standard drawing's two geometric tests:
// - collinear axes: either direction, a zero-length axis never (not even with itself), the
//   distance between parallel axes against the tolerance with its floor of 0.000001;
// - a candidate at a point: kind 2 always, other kinds but 0 never, kind 0 by its members
//   (unusable, state 2, too far, too deep), no members, members past the list, exclusions and
//   indices past the list.
#include "drawing/standard_drawing_geometry.h"
#include "support/point_candidates.h"

#include <gtest/gtest.h>

namespace cad {
namespace {

TEST(StandardDrawingGeometry, AxesCollinear) {
    const AxisSegment z{{0, 0, 0}, {0, 0, 10}, 3};
    struct Case {
        const char* name;
        AxisSegment reference;
        AxisSegment candidate;
        double tolerance;
        bool collinear;
    };
    const Case cases[] = {
        {"same line, same way", z, {{0, 0, 20}, {0, 0, 25}, 5.5}, 1e-6, true},
        {"same line, opposite way", z, {{0, 0, 12}, {0, 0, -4}, 1}, 1e-6, true},
        {"zero length candidate", z, {{0, 0, 1}, {0, 0, 1}, 1}, 1, false},
        {"zero length with itself", {{1, 1, 1}, {1, 1, 1}, 1}, {{1, 1, 1}, {1, 1, 1}, 1}, 1, false},
        {"parallel 0.0005 apart, tight", z, {{0.0005, 0, 0}, {0.0005, 0, 10}, 3}, 1e-6, false},
        {"parallel 0.0005 apart, loose", z, {{0.0005, 0, 0}, {0.0005, 0, 10}, 3}, 1e-3, true},
        {"a tolerance below the floor acts as the floor", z, {{5e-7, 0, 3}, {5e-7, 0, 8}, 3}, 1e-9, true},
        {"crossing axes", z, {{0, 0, 0}, {10, 0, 0}, 3}, 1, false},
        {"tilted by a thousandth", z, {{0, 0, 0}, {0.01, 0, 10}, 3}, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(axes_collinear(c.reference, c.candidate, c.tolerance), c.collinear) << c.name;
}

TEST(StandardDrawingGeometry, CandidateAtPoint) {
    PointCandidates list;
    list.point = {10, 20, 0};
    list.depth = 5;
    list.tolerance = 0.01;
    list.members = {
        {{10, 20, 0}, 5, true, 0},          // 0: at the point
        {{10, 20.005, 0}, 5.005, true, 0},  // 1: within the tolerance
        {{10, 20, 0}, 5, false, 0},         // 2: not usable
        {{10, 20, 0}, 5, true, 2},          // 3: does not count
        {{10, 20.5, 0}, 5, true, 0},        // 4: too far
        {{10, 20, 0}, 5.5, true, 0},        // 5: too deep
        {{99, 99, 99}, 0, true, 2},         // 6: state 2 wherever it is
    };
    list.candidates = {
        {0, {0, 1}},   // 0: every member at the point
        {0, {}},       // 1: no members
        {0, {0, 2}},   // 2
        {0, {3}},      // 3
        {0, {4}},      // 4
        {0, {5}},      // 5
        {2, {4, 5}},   // 6: kind 2 whatever its members
        {1, {0}},      // 7: another kind
        {0, {0, 42}},  // 8: a member past the records is skipped
        {0, {6}},      // 9
        {2, {}},       // 10: excluded below
    };
    list.excluded = {10};
    const bool expected[] = {true, true, false, false, false, false, true, false, true, false, false};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(candidate_at_point(i, list), expected[i]) << "candidate " << i;
    EXPECT_FALSE(candidate_at_point(list.candidates.size(), list)) << "past the list";
}

}  // namespace
}  // namespace cad
