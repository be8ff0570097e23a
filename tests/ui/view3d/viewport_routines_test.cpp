// The small routines of the view: the reference point and frame records (the selected flag),
// the alignment search (strictly within the tolerance, ties by x then y), face correspondence at
// its tolerances and the sketch entity lookups.
#include "ui/view3d/viewport_routines.h"
#include "ui/state/selection.h"

#include <gtest/gtest.h>

#include "document/history.h"
#include "sketch/edit.h"
#include "support/point_alignment.h"
#include "support/sketch_entity_lookups.h"

namespace cad::ui {
namespace {

using cad::test::AlignedPoint;
using cad::test::alignment_candidate;
using cad::test::sketch_entity_changed;
using cad::test::sketch_entity_geometry;

// The overlays are built from the outcome stored under the node's id, so the same node gives
// nothing, a point or a frame depending on what the results hold.
TEST(ReferenceOverlays, PointAndFrameFromTheResultWithTheSelectedFlag) {
    const FeatureNode node{.id = FeatureId::new_id(), .name = "Point1", .def = {}, .suppressed = false, .status = {}};
    FeatureOutcomes results;
    const std::vector<SelectionItem> selected{SelectionItem::feature(node.id)};
    EXPECT_FALSE(reference_point_overlay(node, results, {}));
    EXPECT_FALSE(reference_frame_overlay(node, results, {}));

    // The index operator creates the outcome on first use; until then the lookup found no entry at
    // all.
    results[node.id].point = Vec3{1, 2, 3};
    const auto point = reference_point_overlay(node, results, selected);
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (ReferencePointOverlay{"Point1", node.id, {1, 2, 3}, true}));
    EXPECT_FALSE(reference_point_overlay(node, results, {})->selected);
    EXPECT_FALSE(reference_frame_overlay(node, results, selected)) << "a point is no frame";

    // An origin off zero and axes turned a quarter about z, so that mixed-up axes would not
    // compare equal.
    const CoordinateSystemValue frame{{5, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    results[node.id].frame = frame;
    // An empty optional is never equal to a value, so this also checks that a frame was returned.
    EXPECT_EQ(reference_frame_overlay(node, results, {}), (ReferenceFrameOverlay{"Point1", node.id, frame, false}));
}

TEST(AlignmentCandidate, NearestStrictlyWithinTheToleranceTiesBySmallerXThenY) {
    struct Case {
        std::vector<Vec2> points;
        Vec2 cursor;
        bool along_x;
        std::optional<Vec2> expected;
        const char* what;
    };
    // The coordinates are binary fractions, so the ties and the limit are exact: 3.75 and 4.25
    // both lie 0.25 from 4, and 4.5 lies exactly 0.5 away, which is already too far.
    const std::vector<Case> cases{
        {{{10, 0}, {3.75, 9}, {4.125, 1}}, {4, 0}, true, Vec2{4.125, 1}, "nearest in x"},
        {{{4.25, 0}, {3.75, 0}}, {4, 7}, true, Vec2{3.75, 0}, "equal differences: the smaller x"},
        {{{3.75, 8}, {3.75, 2}}, {4, 7}, true, Vec2{3.75, 2}, "equal x: the smaller y"},
        {{{4.5, 0}}, {4, 0}, true, std::nullopt, "exactly at the tolerance"},
        {{{0, 7.25}, {9, 7.125}}, {0, 7}, false, Vec2{9, 7.125}, "y compared without the axis flag"},
        {{}, {0, 0}, true, std::nullopt, "no points"},
    };
    for (const Case& c : cases) {
        const auto got = alignment_candidate(c.points, c.cursor, 0.5, c.along_x);
        // Stops at a mismatch, because the comparison below reads both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(*got, (AlignedPoint{*c.expected, c.along_x})) << c.what;
        }
    }
}

TEST(SameFace, KindPlaceSizeAndFacing) {
    // The numbers set the tolerances: a centroid 1000 from the origin may move by 1000 * 1e-6 =
    // 0.001, and an area of 5000 may differ by 0.005. The cases lie just on either side.
    const FaceInfo base{
        .edges = {}, .centroid = {1000, 0, 0}, .area = 5000, .normal = {0, 0, 1}, .surface = SurfaceKind::Plane};
    // Edits a copy of base, so that a case differs from it in a single property.
    auto with = [&](auto change) {
        FaceInfo f = base;
        change(f);
        return f;
    };
    // About 0.00045 radians. The tilted normal built from its sine and cosine stays a unit vector,
    // so its dot product with the z axis is the cosine itself.
    const double tilt = std::acos(0.9999999);  // a dot product of 0.9999999
    struct Case {
        FaceInfo other;
        bool same;
        const char* what;
    };
    const std::vector<Case> cases{
        {base, true, "itself"},
        {with([](FaceInfo& f) { f.surface = SurfaceKind::Cylinder; }), false, "another kind"},
        {with([](FaceInfo& f) { f.centroid[1] = 0.0009; }), true, "moved less than 1e-6 of its distance"},
        {with([](FaceInfo& f) { f.centroid[1] = 0.0011; }), false, "moved more"},
        {with([](FaceInfo& f) { f.area = 5000.004; }), true, "area within 1e-6 relative"},
        {with([](FaceInfo& f) { f.area = 5000.006; }), false, "area beyond"},
        {with([&](FaceInfo& f) {
             f.normal = {std::sin(tilt), 0, std::cos(tilt)};
         }),
         false, "dot 0.9999999"},
        {with([](FaceInfo& f) {
             f.normal = {0, 0, -1};
         }),
         false, "facing the other way"},
    };
    for (const Case& c : cases) EXPECT_EQ(same_face(base, c.other), c.same) << c.what;

    // A purely relative tolerance would be 0 for this centroid and 5e-7 for this area. Both
    // differences are 9e-7, so they pass because the tolerance does not shrink below 1e-6.
    const FaceInfo small{
        .edges = {}, .centroid = {0, 0, 0}, .area = 0.5, .normal = {0, 0, 1}, .surface = SurfaceKind::Plane};
    FaceInfo near_small = small;
    near_small.centroid = {9e-7, 0, 0};
    near_small.area = 0.5000009;
    EXPECT_TRUE(same_face(small, near_small)) << "near the origin the tolerance is 1e-6 absolute";
}

TEST(SketchEntityLookups, CopyAndChangeTest) {
    sketch::Sketch before = sketch::new_sketch();
    const SketchEntityId line = sketch::add_entity(before, {sketch::Line{{0, 0}, {10, 0}}});
    const SketchEntityId spline = sketch::add_entity(before, {sketch::Spline{{{0, 0}, {1, 1}, {2, 0}}}});
    EXPECT_EQ(sketch_entity_geometry(before, line), (sketch::EntityGeo{sketch::Line{{0, 0}, {10, 0}}}));
    // An id that is not in the sketch gives an empty result instead of an error.
    EXPECT_FALSE(sketch_entity_geometry(before, SketchEntityId::new_id()));

    // Applies the edit to a copy and asks about the spline alone, so before remains the common
    // reference for all the edits.
    auto changed_by = [&](auto edit) {
        sketch::Sketch after = before;
        edit(after);
        return sketch_entity_changed(before, after, spline);
    };
    EXPECT_FALSE(changed_by([](sketch::Sketch&) {}));
    EXPECT_FALSE(changed_by([&](sketch::Sketch& s) { s.entities.at(line).construction = true; }))
        << "only the entity asked about";
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) { s.entities.at(spline).construction = true; }));
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) { s.entities.at(spline).fixed = true; }));
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) {
        // The coordinate has to be one that is 0: adding 1e-300 to a value such as 2 would round
        // away. The change is seen only if the comparison is exact.
        std::get<sketch::Spline>(s.entities.at(spline).geo).control[2][1] = 1e-300;
    })) << "one coordinate, however small the change";
    // The first three points stay equal, so the number of points has to be compared as well.
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) {
        std::get<sketch::Spline>(s.entities.at(spline).geo).control.push_back({3, 3});
    }));
    // An entity missing from the later sketch counts as changed.
    EXPECT_TRUE(changed_by([&](sketch::Sketch& s) { s.entities.erase(spline); }));
}

}  // namespace
}  // namespace cad::ui
