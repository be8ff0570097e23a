// A face's label traced through a Boolean of the real kernel: of two overlapping blocks on one
// body, the lower block's end keeps the lower block's name and number, the upper block's end is
// the upper block's, however the union renumbered the faces.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/topology_labels.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"

namespace cad {
namespace {

TEST(TopologyLabels, MergedBlocksRebuiltByTheKernel) {
    Document part = new_part_document("Part1");
    const FeatureId lower = cad::test::add_block(part, {0, 0}, {20, 10}, 5);
    // A second block on the same body, overlapping the first: its Boolean renumbers the faces.
    const FeatureId upper = cad::test::add_block(part, {10, 0}, {30, 10}, 8);
    find_feature(part, upper)->name = "Boss-Extrude2";
    OcctKernel kernel;
    RebuildState state = new_rebuild_state();
    const RebuildReport report = rebuild_part(part, kernel, feature_evaluator(), state);
    for (const FeatureError& e : report.errors) ADD_FAILURE() << e.message;
    const FeatureOutcomes& results = state.outcomes;
    ASSERT_TRUE(results.contains(lower) && results.contains(upper));
    const TopologyDescription& first = *results.at(lower).topology;
    const TopologyDescription& final_body = *results.at(upper).topology;
    ASSERT_EQ(results.at(lower).body_id, results.at(upper).body_id) << "one body";

    const auto find_face = [](const TopologyDescription& t, Vec3 normal, auto&& where) -> std::optional<std::uint32_t> {
        for (std::uint32_t i = 0; i < t.faces.size(); ++i)
            if (dot(t.faces[i].normal, normal) > 0.999 && where(t.faces[i])) return i;
        return std::nullopt;
    };
    // The lower block's -x end stays the lower block's face; the upper block's +x end is new.
    const auto lower_end = find_face(first, {-1, 0, 0}, [](const FaceInfo&) { return true; });
    const auto final_lower_end = find_face(final_body, {-1, 0, 0}, [](const FaceInfo& f) { return f.centroid[0] < 1; });
    const auto final_upper_end = find_face(final_body, {1, 0, 0}, [](const FaceInfo& f) { return f.centroid[0] > 29; });
    ASSERT_TRUE(lower_end && final_lower_end && final_upper_end);
    const Document& doc = part;
    EXPECT_EQ(topology_item_label(doc, results, "Face", TopoKind::Face, upper, *final_lower_end),
              fmt::format("Face {} of Boss-Extrude1", *lower_end + 1));
    EXPECT_EQ(topology_item_label(doc, results, "Face", TopoKind::Face, upper, *final_upper_end),
              fmt::format("Face {} of Boss-Extrude2", *final_upper_end + 1));
}

}  // namespace
}  // namespace cad
