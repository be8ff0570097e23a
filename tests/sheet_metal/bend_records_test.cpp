// Bend records from bend edges, their hints taken into a flat frame, and the face hints of a
// base flange.

#include "sheet_metal/bend_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/base_flange_face_hints.h"

namespace cad {
namespace {

using test::base_flange_face_hints;
using test::FaceSample;

TEST(BendEdgeRecords, OneRecordPerEdgeNumberedFromTheFirstIndex) {
    const FeatureId feature = FeatureId::new_id();
    // Lengths 10, 5 (a 3-4-5 triangle) and 0, so the midpoints, unit directions and measures below
    // can be worked out by hand.
    const std::vector<BendEdge> edges{
        {{0, 0, 0}, {10, 0, 0}, 1.5}, {{0, 0, 0}, {0, 3, 4}, 0.5}, {{1, 1, 1}, {1, 1, 1}, 2}};
    const auto records = bend_records_from_edges(edges, feature, 4, 1.25, 0.4, 0.75);
    ASSERT_EQ(records.size(), 3u);
    const BendRecord& first = records[0];
    EXPECT_EQ(first.feature, feature);
    EXPECT_EQ(first.edge_ref.owning_feature, feature);
    EXPECT_EQ(first.edge_ref.kind, TopoKind::Edge);
    // The point is the edge's midpoint, the direction its unit vector from start to end and the
    // measure its length. The index is the first index passed in, 4, plus the edge's position in
    // the list.
    EXPECT_EQ(first.edge_ref.hint,
              (TopoHint{.point = {5, 0, 0}, .direction = Vec3{1, 0, 0}, .measure = 10, .index_at_creation = 4}));
    EXPECT_EQ(first.angle, 1.5);
    EXPECT_EQ(first.radius, 1.25);
    EXPECT_EQ(first.k_factor, 0.4);
    EXPECT_EQ(first.allowance_override_mm, 0.75);

    // Half of (0, 3, 4) is (0, 1.5, 2), and dividing it by its length 5 gives (0, 0.6, 0.8); the
    // index is 4 + 1.
    EXPECT_EQ(records[1].edge_ref.hint,
              (TopoHint{.point = {0, 1.5, 2}, .direction = Vec3{0, 0.6, 0.8}, .measure = 5, .index_at_creation = 5}));
    EXPECT_EQ(records[1].angle, 0.5);
    EXPECT_EQ(records[1].allowance_override_mm, 0.75);
    // A bend of length 0 keeps what it computes to.
    const TopoHint& point_bend = records[2].edge_ref.hint;
    EXPECT_EQ(point_bend.index_at_creation, 6u);
    EXPECT_EQ(point_bend.measure, 0);
    ASSERT_TRUE(point_bend.direction);
    // Dividing the zero vector by its length 0 gives NaN, and the direction is still set. NaN
    // equals nothing, itself included, so this hint is checked field by field instead of with one
    // comparison.
    EXPECT_TRUE(std::isnan((*point_bend.direction)[0]));

    EXPECT_TRUE(bend_records_from_edges({}, feature, 0, 1, 0.4, std::nullopt).empty());
    EXPECT_FALSE(bend_records_from_edges(edges, feature, 0, 1, 0.4, std::nullopt)[0].allowance_override_mm);
}

TEST(BendEdgeRecords, IntoAFrameChangesOnlyTheHint) {
    const FeatureId feature = FeatureId::new_id();
    const BendRecord with_direction{.feature = feature,
                                    .edge_ref = {.owning_feature = feature,
                                                 .kind = TopoKind::Edge,
                                                 .hint = {.point = {5, 6, 7},
                                                          .direction = Vec3{0.6, 0, 0.8},
                                                          .measure = 10,
                                                          .index_at_creation = 3}},
                                    .angle = 1,
                                    .radius = 2,
                                    .k_factor = 0.3,
                                    .allowance_override_mm = 1.5};
    // A hint without a direction must come out without one, not with a projected zero vector.
    BendRecord without_direction = with_direction;
    without_direction.edge_ref.hint.direction.reset();
    const std::vector<BendRecord> records{with_direction, without_direction};

    // The model's xy: only the z components go.
    const auto flat = bend_records_into_frame(records, HintFrame{});
    BendRecord expected = with_direction;
    expected.edge_ref.hint.point = {5, 6, 0};
    // The projected direction is not scaled back to unit length: (0.6, 0, 0.8) becomes (0.6, 0,
    // 0), and the measure stays 10.
    expected.edge_ref.hint.direction = Vec3{0.6, 0, 0};
    EXPECT_EQ(flat[0], expected);
    expected.edge_ref.hint.direction.reset();
    EXPECT_EQ(flat[1], expected);

    // A frame at (1, 2, 3) with x along the model's y and y along its z.
    const auto turned =
        bend_records_into_frame(records, HintFrame{.origin = {1, 2, 3}, .x_axis = {0, 1, 0}, .y_axis = {0, 0, 1}});
    // The point is taken relative to the origin, (5, 6, 7) - (1, 2, 3) = (4, 4, 4), then measured
    // along the two axes. The direction is only turned, never shifted: its y component 0 becomes x
    // and its z component 0.8 becomes y.
    EXPECT_EQ(turned[0].edge_ref.hint.point, (Vec3{4, 4, 0}));
    EXPECT_EQ(turned[0].edge_ref.hint.direction, (Vec3{0, 0.8, 0}));
    EXPECT_EQ(turned[0].edge_ref.hint.measure, 10);
    EXPECT_EQ(turned[0].edge_ref.hint.index_at_creation, 3u);
}

TEST(BendEdgeRecords, BaseFlangeFaceHints) {
    // The ids differ in opposite end bytes, so hints paired with the wrong sample's id would fail
    // the checks.
    UuidBytes a{};
    a[0] = 1;
    UuidBytes b{};
    b[15] = 9;
    const std::vector<FaceSample> samples{{{2, 3}, a}, {{-1, 0}, b}};
    const HintFrame frame{.origin = {10, 0, 0}, .x_axis = {1, 0, 0}, .y_axis = {0, 0, 1}};
    const Vec3 normal{0, -1, 0};

    const auto in_plane = base_flange_face_hints(samples, frame, normal, 0, 2);
    ASSERT_EQ(in_plane.size(), 2u);
    // Sample (2, 3) lands at origin + 2 * x_axis + 3 * y_axis = (12, 0, 3), and (-1, 0) at (9, 0,
    // 0).
    EXPECT_EQ(in_plane[0].first,
              (TopoHint{.point = {12, 0, 3}, .direction = normal, .measure = 2, .index_at_creation = 0}));
    EXPECT_EQ(in_plane[0].second, a);
    EXPECT_EQ(in_plane[1].first.point, (Vec3{9, 0, 0}));
    EXPECT_EQ(in_plane[1].second, b);

    // Half the thickness along the normal.
    const auto offset = base_flange_face_hints(samples, frame, normal, -1, 2);
    // A negative offset runs against the normal (0, -1, 0), so y goes from 0 to 1 while x and z
    // stay as they were in the plane.
    EXPECT_EQ(offset[0].first.point, (Vec3{12, 1, 3}));
}

}  // namespace
}  // namespace cad
