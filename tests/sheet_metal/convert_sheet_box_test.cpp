// The classification of real kernel bodies: a shelled open box 100 x 60 x 40 with 1 mm walls and
// its top removed, fixed face the outer bottom.
// - Insert Bends refuses the closed loop of the four corner edges and a rip along the rim, and
//   with the corner edges ripped (picked outside or inside the box) gives four bends and four rips;
// - Convert to Sheet Metal with the four bottom edges rips the corners itself, refuses a fifth
//   edge that closes a loop and an edge between inner faces the search never reaches;
// - a solid block is refused: its walls are not of one thickness;
// - of two faults in one box (a thicker wall and the closed loop) the one found first is reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../support/thin_walled.h"
#include "sheet_metal/convert_sheet.h"

namespace cad {
namespace {

using test::edge_at;
using test::outer_face;

const Vec3 kDown{0, 0, -1};

// The vertical corner edges of the box, outside (corner inset 0) or inside (inset 1).
std::vector<RipEdgeGap> corner_rips(const TopologyDescription& topology, double inset, double gap) {
    const double z = inset > 0 ? 20.5 : 20;
    std::vector<RipEdgeGap> rips;
    for (Vec2 corner :
         {Vec2{inset, inset}, Vec2{100 - inset, inset}, Vec2{100 - inset, 60 - inset}, Vec2{inset, 60 - inset}})
        rips.push_back({edge_at(topology, {corner[0], corner[1], z}), gap});
    return rips;
}

std::vector<std::uint32_t> outer_bottom_edges(const TopologyDescription& topology) {
    return {edge_at(topology, {50, 0, 0}), edge_at(topology, {100, 30, 0}), edge_at(topology, {50, 60, 0}),
            edge_at(topology, {0, 30, 0})};
}

ConvertSheetSpec request_for(std::uint32_t fixed_face) {
    return ConvertSheetSpec{.thickness_mm = std::nullopt,
                            .relief_width_mm = 1,
                            .relief = std::nullopt,
                            .relief_depth_mm = 1,
                            .rip_edges = {},
                            .bend_edges = std::nullopt,
                            .rip_gap_mm = 0.2,
                            .bend_radius_mm = 1,
                            .fixed_face = fixed_face,
                            .reverse_thickness = false};
}

const char* const kLoopOfFour =
    "4 edges between walls would have to bend in a closed loop, which cannot unfold; select them under Edges to "
    "Rip (or add a Rip first)";

TEST(ConvertSheetBox, InsertBendsNeedsTheCornersRipped) {
    test::ThinWalledBody box = test::shelled_open_box();
    ASSERT_FALSE(box.topology.faces.empty());
    ConvertSheetSpec request = request_for(outer_face(box.topology, kDown));

    auto refused = find_bend_and_rip_edges(box.topology, request);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().to_string(), kLoopOfFour);

    // The rim is no wall: a rip along it is refused once the walls are found.
    ConvertSheetSpec rim = request;
    rim.rip_edges = corner_rips(box.topology, 0, 0.5);
    rim.rip_edges.push_back({edge_at(box.topology, {50, 0, 40}), 0.5});
    auto rim_refused = find_bend_and_rip_edges(box.topology, rim);
    ASSERT_FALSE(rim_refused.has_value());
    EXPECT_EQ(rim_refused.error().to_string(), "rip edge 5 is not between two walls of the converted sheet");

    for (double inset : {0.0, 1.0}) {
        SCOPED_TRACE(inset);
        request.rip_edges = corner_rips(box.topology, inset, 0.5);
        auto sheet = find_bend_and_rip_edges(box.topology, request);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        EXPECT_NEAR(sheet->thickness_mm, 1, 1e-9);
        EXPECT_EQ(sheet->panels.size(), 5u);
        ASSERT_EQ(sheet->bends.size(), 4u);
        ASSERT_EQ(sheet->rips.size(), 4u);
        for (const ConvertedBend& bend : sheet->bends) {
            EXPECT_EQ(bend.parent, 0u);
            EXPECT_TRUE(bend.outside);
            EXPECT_NEAR(bend.setback, 2, 1e-9);  // r + t
            // c = 2t + r + gap + 1 at both ends: every bottom corner is ripped.
            EXPECT_NEAR(bend.start_clearance, 4.5, 1e-12);
            EXPECT_NEAR(bend.end_clearance, 4.5, 1e-12);
        }
        // The rips are the outer corner edges whichever side they were picked on.
        for (const ConvertedRip& rip : sheet->rips) {
            EXPECT_NEAR(box.topology.edges[rip.edge].midpoint[2], 20, 1e-9);
            EXPECT_NEAR(rip.corner[2], 0, 1e-9);
        }
        // The rips come out sorted by their faces whatever the order they were listed in.
        ConvertSheetSpec reordered = request;
        std::ranges::reverse(reordered.rip_edges);
        std::swap(reordered.rip_edges[0], reordered.rip_edges[2]);
        auto again = find_bend_and_rip_edges(box.topology, reordered);
        ASSERT_TRUE(again.has_value()) << again.error().to_string();
        EXPECT_EQ(*again, *sheet);
        for (std::size_t k = 1; k < sheet->rips.size(); ++k) {
            auto faces = [&](const ConvertedRip& rip) {
                return std::pair{sheet->panels[sheet->bends[rip.first_bend].child].face,
                                 sheet->panels[sheet->bends[rip.second_bend].child].face};
            };
            EXPECT_LT(faces(sheet->rips[k - 1]), faces(sheet->rips[k]));
        }
    }
}

TEST(ConvertSheetBox, ConvertRipsTheCornersOfTheListedWalls) {
    test::ThinWalledBody box = test::shelled_open_box();
    ASSERT_FALSE(box.topology.faces.empty());
    ConvertSheetSpec request = request_for(outer_face(box.topology, kDown));
    request.thickness_mm = 1;
    request.bend_edges = outer_bottom_edges(box.topology);

    auto sheet = find_bend_and_rip_edges(box.topology, request);
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->bends.size(), 4u);
    EXPECT_EQ(sheet->rips.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(sheet->bends[k].edge, (*request.bend_edges)[k]);

    struct Case {
        std::uint32_t extra;
        std::string message;
    };
    const std::vector<Case> cases{
        {edge_at(box.topology, {100, 0, 20}),
         "bend edge 5 closes a loop: its faces are already joined through other bends; leave it out of Bend Edges "
         "and it becomes a rip"},
        {edge_at(box.topology, {50, 1, 1}), "bend edge 5 does not reach the fixed face through the other bend edges"},
    };
    for (const Case& c : cases) {
        ConvertSheetSpec more = request;
        more.bend_edges->push_back(c.extra);
        auto refused = find_bend_and_rip_edges(box.topology, more);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().to_string(), c.message);
    }
}

TEST(ConvertSheetBox, SolidBlockIsRefused) {
    // The top of a block is the wall behind its bottom, 40 mm away; its sides are 60 and 100 mm
    // apart, so the first side met is of another thickness.
    test::ThinWalledBody block = test::solid_block();
    ASSERT_FALSE(block.topology.faces.empty());
    auto refused = find_bend_and_rip_edges(block.topology, request_for(outer_face(block.topology, kDown)));
    ASSERT_FALSE(refused.has_value());
    EXPECT_THAT(refused.error().to_string(),
                testing::MatchesRegex("the walls are not of one thickness: face [0-9]+ is (60|100)\\.000 mm thick, "
                                      "the fixed face's wall 40\\.000 mm"));
}

TEST(ConvertSheetBox, TheFirstOfTwoFaultsIsReported) {
    // A block hollowed from above with its wall at y = 60 left 1.1 mm thick: the walls are uneven
    // and, unripped, they would also bend in a closed loop. The search meets the thick wall first.
    test::ThinWalledBody outer = test::solid_block();
    ASSERT_FALSE(outer.topology.faces.empty());
    Contour contour;
    const std::vector<Vec2> inner{{1, 1}, {99, 1}, {99, 58.9}, {1, 58.9}};
    for (std::size_t i = 0; i < inner.size(); ++i)
        contour.segments.emplace_back(CurveSeg::Line{inner[i], inner[(i + 1) % inner.size()]});
    Profile profile;
    profile.contours.push_back(std::move(contour));
    profile.plane.origin = {0, 0, 1};
    auto pocket = outer.kernel->extrude(profile, ExtrudeParams{.distance = 40});
    ASSERT_TRUE(pocket.has_value()) << pocket.error().to_string();
    auto hollowed = outer.kernel->boolean(outer.shape, *pocket, BooleanOp::Cut);
    ASSERT_TRUE(hollowed.has_value()) << hollowed.error().to_string();
    test::ThinWalledBody box = test::describe(outer.kernel, *hollowed);

    const std::uint32_t thick = outer_face(box.topology, {0, 1, 0});
    auto refused = find_bend_and_rip_edges(box.topology, request_for(outer_face(box.topology, kDown)));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().to_string(), "the walls are not of one thickness: face " + std::to_string(thick + 1) +
                                               " is 1.100 mm thick, the fixed face's wall 1.000 mm");
}

}  // namespace
}  // namespace cad
