// Flat-pattern and convert-sheet queries. Covers: the features that take part (suppressed and
// rolled-back ones left out, the active configuration's values applied to copies only); the bend
// records of one feature; allowances in order, and the first failing bend's error; zone
// crossings, quarter positions and region changes as tables; edge split points (other loops only,
// strictly inside the edge, within the tolerance, never a vertex of the loop itself); loop vertex
// pairs; rip gaps seen from one face; wall thicknesses at a rip edge from a real shelled box.
#include "flat_pattern_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/configurations.h"
#include "part_state.h"
#include "sheet_metal/convert_sheet_panels.h"
#include "support/thin_walled.h"

namespace cad {
namespace {

using test::feature_n;
using test::part_with_features;

std::vector<FeatureId> ids_of(const std::vector<FeatureNode>& nodes) {
    std::vector<FeatureId> ids;
    for (const FeatureNode& node : nodes) ids.push_back(node.id);
    return ids;
}

TEST(FlatPatternQueries, EffectiveFeatures) {
    Document doc = part_with_features({ExtrudeBoss{}, Fillet{}, Shell{}, EdgeFlange{}});
    EXPECT_EQ(ids_of(effective_flat_features(doc)),
              (std::vector<FeatureId>{feature_n(1), feature_n(2), feature_n(3), feature_n(4)}));

    doc.features[1].suppressed = true;
    EXPECT_EQ(ids_of(effective_flat_features(doc)), (std::vector<FeatureId>{feature_n(1), feature_n(3), feature_n(4)}));
    doc.rollback_index = 3;
    EXPECT_EQ(ids_of(effective_flat_features(doc)), (std::vector<FeatureId>{feature_n(1), feature_n(3)}));
    doc.rollback_index = 0;
    EXPECT_TRUE(effective_flat_features(doc).empty());

    // The active configuration's values reach the copies, not the document.
    doc.rollback_index.reset();
    ASSERT_TRUE(new_configuration(doc, "Long"));
    ASSERT_TRUE(set_configuration_param_overrides(doc, "Long", feature_n(4), {param_override::EdgeFlangeLength{42}}));
    ASSERT_TRUE(apply_configuration(doc, "Long"));
    // (Applying the configuration also set the suppression flags from it: nothing is suppressed.)
    const std::vector<FeatureNode> flat = effective_flat_features(doc);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(std::get<EdgeFlange>(flat[3].def).length_mm, 42);
    EXPECT_NE(std::get<EdgeFlange>(doc.features[3].def).length_mm, 42);
}

TEST(FlatPatternQueries, BendsAndTheirAllowances) {
    Document doc = part_with_features({EdgeFlange{}, EdgeFlange{}});
    auto bend = [](std::size_t feature, std::optional<double> allowance) {
        BendRecord b;
        b.feature = feature_n(feature);
        b.angle = std::numbers::pi / 2;
        b.radius = 2;
        b.k_factor = 0.5;
        b.allowance_override_mm = allowance;
        return b;
    };
    doc.bends = {bend(1, 1.5), bend(2, 9), bend(1, std::nullopt), bend(1, 2.5)};
    const auto first = bends_of_feature(doc.bends, doc.features[0]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(&first[0].get(), &doc.bends[0]);
    EXPECT_EQ(&first[1].get(), &doc.bends[2]);
    EXPECT_EQ(&first[2].get(), &doc.bends[3]);
    EXPECT_TRUE(bends_of_feature(doc.bends, FeatureNode{}).empty());

    // The override, else angle x (radius + K x thickness).
    const auto allowances = bend_allowances(doc, 1.0, first);
    ASSERT_TRUE(allowances.has_value()) << allowances.error().text();
    ASSERT_EQ(allowances->size(), 3u);
    EXPECT_EQ((*allowances)[0], 1.5);
    EXPECT_NEAR((*allowances)[1], std::numbers::pi / 2 * 2.5, 1e-12);
    EXPECT_EQ((*allowances)[2], 2.5);

    doc.bends[2].allowance_override_mm = -1;
    const auto refused = bend_allowances(doc, 1.0, bends_of_feature(doc.bends, doc.features[0]));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(), "Bend allowance override must be a finite value of at least zero");
    EXPECT_EQ(bend_allowances(doc, 1.0, {})->size(), 0u);
}

TEST(FlatPatternQueries, ZoneCrossings) {
    struct Case {
        double a, b;
        std::vector<double> fractions;
    };
    // The zone runs from 2 to 5.
    const std::vector<Case> cases{
        {2, 5, {}},          // exactly across the zone: its ends are no crossings
        {1, 6, {0.2, 0.8}},  // c first, then c + w
        {6, 1, {0.8, 0.2}},  // reversed: the same values, as fractions of the reversed segment
        {3, 4, {}},          // inside
        {0, 1, {}},          // outside
        {0, 4, {0.5}},       // enters only
        {3, 3, {}},          // a point
    };
    for (const Case& c : cases) EXPECT_EQ(zone_crossings(2, 3, c.a, c.b), c.fractions) << c.a << " -> " << c.b;
}

TEST(FlatPatternQueries, BendQuarterPositions) {
    struct Case {
        double y0, y1, tolerance;
        std::vector<double> kept;
    };
    const std::vector<Case> cases{
        {0, 4, 1e-6, {1, 2, 3}}, {-1, 5, 1e-6, {0, 1, 2, 3, 4}},
        {4, 0, 1e-6, {1, 2, 3}}, {1.5, 3, 0.5, {0, 4}},  // exactly the tolerance away is not far enough
        {0.5, 2.5, 1, {4}},
    };
    for (const Case& c : cases) EXPECT_EQ(bend_quarter_positions(4, c.y0, c.y1, c.tolerance), c.kept) << c.y0;
}

TEST(FlatPatternQueries, RegionChanges) {
    auto contour = [](std::vector<std::uint8_t> tags) {
        std::vector<TaggedPoint> points;
        for (std::size_t i = 0; i < tags.size(); ++i) points.push_back({double(i), 0, tags[i]});
        return points;
    };
    EXPECT_EQ(region_changes(contour({0, 0, 1, 1})), (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(region_changes(contour({1, 0, 0, 2})), (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_TRUE(region_changes(contour({3, 3, 3})).empty());
    EXPECT_TRUE(region_changes(contour({7})).empty());
    EXPECT_TRUE(region_changes({}).empty());
}

TEST(FlatPatternQueries, EdgeSplitPointsAndLoopVertices) {
    // Loop 0 is the square whose bottom edge is split; loops 1 and 2 touch that edge.
    const std::vector<std::vector<Vec2>> loops{
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{7, 0}, {10, 0}, {10, -5}, {3, -5}, {3, 1e-8}},
        {{0, 0}, {5, 2e-7}, {5, -3}},
    };
    const std::vector<LoopVertex> pairs = loop_vertex_pairs(loops);
    ASSERT_EQ(pairs.size(), 12u);
    EXPECT_EQ(pairs[4], (LoopVertex{1, {7, 0}}));
    EXPECT_EQ(pairs[11], (LoopVertex{2, {5, -3}}));
    EXPECT_TRUE(loop_vertex_pairs({}).empty());

    const double tolerance = 1e-7 * 1e-7;
    // (7, 0) and (3, 1e-8) lie on the edge; (10, 0) is its end and also the loop's own vertex;
    // (0, 0) is the loop's own; (5, 2e-7) is too far off the line.
    const std::vector<EdgeSplit> splits = edge_split_points(pairs, 0, loops[0], {0, 0}, {10, 0}, tolerance);
    ASSERT_EQ(splits.size(), 2u);
    EXPECT_EQ(splits[0].t, 0.7);
    EXPECT_EQ(splits[1].x, 3);
    EXPECT_EQ(splits[1].y, 1e-8);
    // A vertex of another loop at the edge's start is not inside the edge.
    const std::vector<Vec2> other_loop{{1, 1}, {2, 2}, {1, 2}};
    EXPECT_TRUE(edge_split_points({{1, {0, 0}}, {1, {10, 0}}}, 0, other_loop, {0, 0}, {10, 0}, tolerance).empty());
    // The edge's own loop contributes nothing even where its vertices lie on the edge.
    EXPECT_TRUE(edge_split_points({{0, {5, 0}}}, 0, other_loop, {0, 0}, {10, 0}, tolerance).empty());
}

TEST(FlatPatternQueries, RipGapsSeenFromAFace) {
    const std::vector<RipGap> gaps{
        {1, 2, {0, 0, 1}, {1, 0, 0}, 0.1},
        {3, 1, {0, 0, 2}, {0, 1, 0}, 0.2},
        {2, 3, {0, 0, 3}, {0, 0, 1}, 0.3},
        {1, 1, {0, 0, 4}, {0, 0, 1}, 0.4},
    };
    const std::vector<OrientedRipGap> at_1 = face_rip_gaps(gaps, 1);
    EXPECT_EQ(at_1, (std::vector<OrientedRipGap>{
                        {{0, 0, 1}, {1, 0, 0}, 0.1}, {{0, 0, 2}, {-0.0, -1, -0.0}, 0.2}, {{0, 0, 4}, {0, 0, 1}, 0.4}}));
    EXPECT_EQ(face_rip_gaps(gaps, 3),
              (std::vector<OrientedRipGap>{{{0, 0, 2}, {0, 1, 0}, 0.2}, {{0, 0, 3}, {-0.0, -0.0, -1}, 0.3}}));
    EXPECT_TRUE(face_rip_gaps(gaps, 9).empty());
}

TEST(FlatPatternQueries, RipWallThicknesses) {
    const test::ThinWalledBody box = test::shelled_open_box({100, 60, 40}, 1.5);
    PanelFaceCache cache(box.topology);
    const std::uint32_t front = test::outer_face(box.topology, {0, -1, 0});
    const std::uint32_t side = test::outer_face(box.topology, {1, 0, 0});
    const std::uint32_t rim = test::face_with_normal(box.topology, {0, 0, 1}, {0, 0, 40});
    const auto both = rip_wall_thicknesses(cache, front, side);
    ASSERT_TRUE(both.has_value());
    EXPECT_NEAR((*both)[0], 1.5, 1e-9);
    EXPECT_NEAR((*both)[1], 1.5, 1e-9);
    // A face with no wall behind it (the rim has a hole) gives nothing, whichever side it is on.
    EXPECT_FALSE(rip_wall_thicknesses(cache, rim, side).has_value());
    EXPECT_FALSE(rip_wall_thicknesses(cache, front, rim).has_value());

    // Any analysis will do; it is asked about the faces in order.
    std::vector<std::uint32_t> asked;
    const auto thickness = [&](std::uint32_t face) -> std::optional<double> {
        asked.push_back(face);
        return face * 0.5;
    };
    EXPECT_EQ(rip_wall_thicknesses(thickness, 4, 2), (std::array<double, 2>{2, 1}));
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{4, 2}));
}

}  // namespace
}  // namespace cad
