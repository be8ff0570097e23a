// The Rip feature on the real kernel, on an open box 40 x 30 x 20 shelled to 2 mm walls:
// - ripping its four outer vertical corners removes the hand-computed volume, and a repeated
//   pick is ripped once;
// - a ripped part saved, reopened and rebuilt comes back with the same volume;
// - every refusal in its order: no body, no picks, a body that already is sheet metal (and not
//   once the sheet-making feature is suppressed), a pick that is no edge, an edge that no
//   longer resolves, the cut-box refusals, a box that takes no material away, a failing cut;
//   and no working body is left behind by a failure;
// - the page's check: the number of distinct rips, or the first failure without the prefix.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "document/rebuild_plan.h"
#include "features/part_harness.h"
#include "features/rip_eval.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kLength = 40;
constexpr double kWidth = 30;
constexpr double kHeight = 20;
constexpr double kWall = 2;

// The material one slab of width g takes from one corner. The slab crosses each wall on the
// diagonal, so above the floor it removes g * t * sqrt(2) per unit of height; in the floor (t
// high) it runs from the outer corner to t sqrt(2) + m along the diagonal, less the two
// triangles outside the footprint.
double corner_loss(double g) {
    const double t = kWall;
    const double m = std::max(g, 0.01);
    const double walls = g * t * std::numbers::sqrt2 * (kHeight - t);
    const double floor = t * (g * (t * std::numbers::sqrt2 + m) - g * g / 4);
    return walls + floor;
}

// An open box (top removed) with 2 mm walls, built feature by feature.
struct OpenBox {
    test::PartHarness part;
    FeatureId boss;
    FeatureId shell;

    OpenBox() {
        boss = part.block({0, 0}, {kLength, kWidth}, kHeight);
        const auto& block = part.topology_of(boss);
        const std::uint32_t top = test::face_with_normal(block, {0, 0, 1});
        shell = part.add("Shell1", Shell{.faces = {test::face_ref(boss, block, top)}, .thickness = kWall});
        part.build(shell);
    }

    const TopologyDescription& shelled() { return part.topology_of(shell); }

    // The vertical edge whose midpoint is (x, y, z mid-height).
    GeometryRef vertical_edge(double x, double y, double length) {
        const auto& topology = shelled();
        const std::uint32_t edge = test::first_index(topology.edges, [&](const EdgeInfo& e) {
            return std::abs(e.midpoint[0] - x) < 1e-6 && std::abs(e.midpoint[1] - y) < 1e-6 &&
                   std::abs(e.length - length) < 1e-6;
        });
        return test::edge_ref(shell, topology, edge);
    }
    std::vector<GeometryRef> outer_corners() {
        return {vertical_edge(0, 0, kHeight), vertical_edge(kLength, 0, kHeight),
                vertical_edge(kLength, kWidth, kHeight), vertical_edge(0, kWidth, kHeight)};
    }
    GeometryRef inner_corner_at_origin() { return vertical_edge(kWall, kWall, kHeight - kWall); }

    FeatureId add_rip(std::vector<GeometryRef> edges, double gap = 0.5) {
        return part.add("Rip1", Rip{.edges = std::move(edges), .gap_mm = gap});
    }
};

double shelled_volume() {
    return kLength * kWidth * kHeight - (kLength - 2 * kWall) * (kWidth - 2 * kWall) * (kHeight - kWall);
}

TEST(RipEval, FourCornersOfAnOpenBoxLoseTheirSlabs) {
    for (double gap : {0.5, 1.0}) {
        OpenBox box;
        ASSERT_NEAR(box.part.volume(*box.part.body), shelled_volume(), 1e-6);
        const FeatureId rip = box.add_rip(box.outer_corners(), gap);
        const auto& ripped = box.part.build(rip);
        ASSERT_TRUE(ripped.body.has_value());
        EXPECT_NEAR(box.part.volume(*ripped.body), shelled_volume() - 4 * corner_loss(gap), 1e-6) << "gap " << gap;
        // Each corner is cut through: four more faces on each side of every gap at least.
        EXPECT_GT(ripped.topology->faces.size(), box.shelled().faces.size());
    }
}

TEST(RipEval, ARepeatedPickIsRippedOnce) {
    OpenBox box;
    auto corners = box.outer_corners();
    const FeatureId rip = box.add_rip({corners[0], corners[2], corners[0]});
    const auto& ripped = box.part.build(rip);
    ASSERT_TRUE(ripped.body.has_value());
    EXPECT_NEAR(box.part.volume(*ripped.body), shelled_volume() - 2 * corner_loss(0.5), 1e-6);
}

TEST(RipEval, ARippedPartRebuildsAfterSaveAndReopen) {
    OpenBox box;
    box.part.build(box.add_rip(box.outer_corners()));
    const double expected = shelled_volume() - 4 * corner_loss(0.5);

    test::TempDir folder;
    const auto path = folder.path() / "ripped.part";
    ASSERT_TRUE(save_part_file(box.part.doc, path).has_value());
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened.has_value()) << reopened.error().to_string();
    ASSERT_EQ(std::get<Rip>(reopened->features.back().def).edges.size(), 4u);

    auto kernel = new_occt_kernel();
    auto rebuilt = test::rebuild(*reopened, *kernel);
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
    EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), expected, 1e-6);
}

// The message of the Rip's evaluation on the current body (or on none).
std::string rip_failure(OpenBox& box, const FeatureId& rip, bool with_body = true) {
    FeatureBuildContext context = box.part.context();
    if (!with_body) context.target_body.reset();
    auto result = feature_evaluator().evaluate_feature(context, box.part.node(rip));
    if (result) {
        box.part.kernel->release_shape(*result->body);
        return "(no failure)";
    }
    EXPECT_EQ(result.error().kind(), CadError::Kind::Feature);
    EXPECT_EQ(result.error().feature_id(), rip);
    return result.error().text();
}

TEST(RipEval, RefusalsComeInTheirOrder) {
    OpenBox box;
    const auto& shelled = box.shelled();
    const auto corners = box.outer_corners();
    const std::uint32_t floor = test::face_with_normal(shelled, {0, 0, -1});
    const GeometryRef face_pick = test::face_ref(box.shell, shelled, floor);
    // Equally near two inner corner edges: no single edge is designated.
    GeometryRef lost = corners[0];
    lost.hint.point = {kLength / 2, kWidth / 2, kHeight / 2};
    lost.hint.measure = kHeight;
    lost.hint.index_at_creation = 9999;
    const std::uint32_t rim_edge = test::first_index(shelled.edges, [](const EdgeInfo& e) {
        return std::abs(e.midpoint[2] - kHeight) < 1e-9 && std::abs(e.midpoint[1]) < 1e-9;
    });
    const GeometryRef rim = test::edge_ref(box.shell, shelled, rim_edge);
    const auto& rim_faces = shelled.edges[rim_edge].faces;
    const std::uint32_t ring = shelled.faces[rim_faces[0]].normal[2] > 0.5 ? rim_faces[0] : rim_faces[1];

    struct Case {
        const char* what;
        std::vector<GeometryRef> edges;
        double gap;
        bool body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no body", corners, 0.5, false, "Rip requires an existing body"},
        {"no picks", {}, 0.5, true, "Rip: select the edges to rip"},
        {"no body before no picks", {}, 0.5, false, "Rip requires an existing body"},
        {"a face among the picks", {corners[0], corners[0], face_pick}, 0.5, true, "Rip: item 3 is not an edge"},
        {"an edge that no longer resolves", {corners[1], lost}, 0.5, true, "Rip: edge 2 no longer matches the model"},
        {"a gap too small", corners, 0.0005, true, "Rip: the rip gap must be at least 0.001 mm"},
        // The rim edge joins an outer wall to the open top's ring, which has a hole.
        {"a refusal of the boxes",
         {corners[0], rim},
         0.5,
         true,
         fmt::format("Rip: edge 2: face {} has a hole; version 1 converts faces without holes", ring + 1)},
        // The inner corner's box lies inside the one the outer corner already cut away.
        {"a box with nothing left to cut",
         {corners[0], corners[0], box.inner_corner_at_origin()},
         0.5,
         true,
         "Rip: edge 2 has no material to rip"},
    };
    for (const Case& c : cases) {
        const FeatureId rip = box.add_rip(c.edges, c.gap);
        const std::size_t live = box.part.kernel->live_shapes();
        EXPECT_EQ(rip_failure(box, rip, c.body), c.message) << c.what;
        EXPECT_EQ(box.part.kernel->live_shapes(), live) << c.what << ": a working body was left behind";
    }
}

TEST(RipEval, NoPicksFailBeforeAnyKernelCall) {
    OpenBox box;
    const FeatureId rip = box.add_rip({});
    const std::size_t calls = box.part.kernel->total_calls();
    EXPECT_EQ(rip_failure(box, rip), "Rip: select the edges to rip");
    EXPECT_EQ(box.part.kernel->total_calls(), calls);
}

TEST(RipEval, AFailingCutReportsTheKernelAndKeepsTheBody) {
    OpenBox box;
    const FeatureId rip = box.add_rip(box.outer_corners());
    const ShapeHandle before = *box.part.body;
    // The first cut succeeds, the second fails: the first working body must go.
    box.part.kernel->fail_after("boolean", 1, KernelError::operation_failed("cut refused"));
    const std::size_t live = box.part.kernel->live_shapes();
    const std::string message = rip_failure(box, rip);
    EXPECT_THAT(message, HasSubstr("cut refused"));
    EXPECT_EQ(box.part.kernel->live_shapes(), live);
    EXPECT_NEAR(box.part.volume(before), shelled_volume(), 1e-6);
}

TEST(RipEval, ABodyAlreadySheetMetalIsRefusedUnlessItsFlangeIsSuppressed) {
    test::PartHarness part;
    const FeatureId flange = test::add_base_flange(part.doc, {0, 0}, {100, 50});
    part.build(flange);
    const auto& plate = part.topology_of(flange);
    const std::uint32_t edge = test::first_index(plate.edges, [](const EdgeInfo&) { return true; });
    const FeatureId rip = part.add("Rip1", Rip{.edges = {test::edge_ref(flange, plate, edge)}, .gap_mm = 0.5});

    auto refused = part.evaluate(rip);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(),
              "Rip: the body is already sheet metal ('Base-Flange1'); rip its corners in Convert to Sheet Metal or "
              "Insert Bends instead");

    // Only the first pick's owner decides: a first pick of a feature without a result lets
    // the later sheet-metal pick through to the corner checks.
    GeometryRef unowned = test::edge_ref(flange, plate, edge);
    unowned.owning_feature = FeatureId::new_id();
    find_feature(part.doc, rip)->def = Rip{.edges = {unowned, test::edge_ref(flange, plate, edge)}, .gap_mm = 0.5};
    auto first_pick = part.evaluate(rip);
    ASSERT_FALSE(first_pick.has_value());
    EXPECT_THAT(first_pick.error().text(), Not(HasSubstr("already sheet metal")));

    find_feature(part.doc, rip)->def = Rip{.edges = {test::edge_ref(flange, plate, edge)}, .gap_mm = 0.5};
    find_feature(part.doc, flange)->suppressed = true;
    auto plain = part.evaluate(rip);
    ASSERT_FALSE(plain.has_value());
    EXPECT_THAT(plain.error().text(), Not(HasSubstr("already sheet metal")));
    EXPECT_THAT(plain.error().text(), HasSubstr("Rip: edge 1"));
}

using Count = std::expected<std::size_t, std::string>;

TEST(RipEval, ThePageCountsDistinctRipsOrGivesTheFirstFailure) {
    OpenBox box;
    const auto corners = box.outer_corners();
    const std::size_t end = box.part.doc.features.size();
    auto count = [&](std::vector<GeometryRef> edges, double gap = 0.5) {
        return rip_count_at(box.part.doc, box.part.outcomes, end, Rip{.edges = std::move(edges), .gap_mm = gap});
    };
    EXPECT_EQ(count(corners), Count(4u));
    EXPECT_EQ(count({corners[1], corners[1]}), Count(1u));
    EXPECT_EQ(count({}).error(), "select the edges to rip");
    EXPECT_EQ(count(corners, 0.0005).error(), "the rip gap must be at least 0.001 mm");

    // Before the shell the body is the solid block: its corners have no walls of equal thickness.
    auto before_shell = rip_count_at(box.part.doc, box.part.outcomes, 1, Rip{.edges = corners, .gap_mm = 0.5});
    ASSERT_FALSE(before_shell.has_value());
    EXPECT_THAT(before_shell.error(), HasSubstr("edge 1 is not a corner of a thin-walled solid: its walls are"));

    // Picks of a feature that built nothing cannot be found on any body.
    GeometryRef stranger = corners[0];
    stranger.owning_feature = FeatureId::new_id();
    EXPECT_EQ(count({stranger}).error(), "edge 1 no longer matches the model");
    // Only the first pick's owner decides the body; the others are found on it by their hints.
    EXPECT_EQ(count({corners[2], stranger}), Count(2u));
}

}  // namespace
}  // namespace cad
