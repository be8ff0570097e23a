// The geometry of a classified sheet, on hand-made topologies:
// - the bends of an open box (side, radius, setback, axis, turning sense) with the outer or inner
//   faces selected and with the thickness reversed;
// - the rips of Convert to Sheet Metal (one per corner, sorted by faces) and their clearances, and
//   the rips of Insert Bends picked on the inside of the walls;
// - the wall-thickness tolerance of Insert Bends;
// - the panel frames and flat regions: orientation about the material, bend and rip offsets,
//   corner reliefs of each kind.

#include "sheet_metal/convert_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "../support/convert_sheet_fixtures.h"
#include "geometry/polygon.h"

namespace cad {
namespace {

using test::convert_request;
using test::HandTopology;
using test::insert_request;
using test::open_box;
using test::OpenBox;

double signed_area(const std::vector<Vec2>& loop) {
    double a = 0;
    for (std::size_t k = 0; k < loop.size(); ++k) a += cross(loop[k], loop[(k + 1) % loop.size()]);
    return a / 2;
}

// Bounding box of a 2D loop: {min x, min y, max x, max y}.
std::array<double, 4> bounds(const std::vector<Vec2>& loop) {
    std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
    for (const Vec2& p : loop)
        b = {std::min(b[0], p[0]), std::min(b[1], p[1]), std::max(b[2], p[0]), std::max(b[3], p[1])};
    return b;
}

Vec3 rotate(const Vec3& v, const Vec3& axis, double angle) {
    return v * std::cos(angle) + cross(axis, v) * std::sin(angle) + axis * (dot(axis, v) * (1 - std::cos(angle)));
}

void expect_near(const Vec3& a, const Vec3& b, double tol = 1e-9) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

// ---- bends and rips of an open box --------------------------------------------------------

TEST(ConvertSheetBends, OuterFacesOfABoxBendOutside) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_request(box.bottom_edges()));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->panels.size(), 5u);
    ASSERT_EQ(sheet->bends.size(), 4u);
    EXPECT_EQ(sheet->thickness_mm, 2);
    EXPECT_EQ(sheet->bend_radius_mm, 1);

    // Listed order: walls at y = 0, x = 100, y = 60, x = 0.
    const std::vector<std::uint32_t> child_faces{1, 2, 3, 4};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ConvertedBend& bend = sheet->bends[k];
        EXPECT_EQ(bend.parent, 0u);
        EXPECT_EQ(bend.child, k + 1);
        EXPECT_EQ(sheet->panels[k + 1].face, child_faces[k]);
        EXPECT_EQ(sheet->panels[k + 1].parent_bend, k);
        EXPECT_EQ(bend.edge, box.bottom_edges()[k]);
        EXPECT_TRUE(bend.outside);
        EXPECT_NEAR(bend.angle, std::numbers::pi / 2, 1e-12);
        EXPECT_NEAR(bend.setback, 3, 1e-12);  // R = r + t
        // The axis lies R inside both outer faces: its distance from the sharp edge is R / sin 45.
        EXPECT_NEAR(norm(bend.axis_point - bend.start), 3 / std::sin(std::numbers::pi / 4), 1e-12);
        EXPECT_NEAR(dot(bend.axis_point - bend.start, bend.parent_inward), 3, 1e-12);
        EXPECT_NEAR(dot(bend.axis_point - bend.start, bend.child_inward), 3, 1e-12);
        expect_near(bend.child_inward, {0, 0, 1});
        expect_near(bend.parent_radial, {0, 0, -1});
        // Turning parent_radial by signed_angle about start -> end gives the child's radial.
        const Vec3 u = normalized(bend.end - bend.start);
        const Vec3 child_radial = normalized(bend.start + bend.child_inward * bend.setback - bend.axis_point);
        expect_near(rotate(bend.parent_radial, u, bend.signed_angle), child_radial);
        EXPECT_NEAR(std::abs(bend.signed_angle), bend.angle, 1e-15);
    }
    expect_near(sheet->bends[0].axis_point, {sheet->bends[0].start[0], 3, 3});
}

TEST(ConvertSheetBends, InnerOrReversedFacesBendInside) {
    // The inner faces of the box: bottom z = 0 facing up, walls facing in, material behind them.
    HandTopology inner;
    inner.face({{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}});
    inner.face({{0, 0, 0}, {0, 0, 40}, {100, 0, 40}, {100, 0, 0}});
    const std::uint32_t edge = inner.edge({0, 0, 0}, {100, 0, 0});

    OpenBox box = open_box(100, 60, 40);
    ConvertSheetSpec reversed = convert_request({box.bottom_edge(1)});
    reversed.reverse_thickness = true;

    for (auto [topology, request] :
         {std::pair{inner.topo, convert_request({edge})}, std::pair{box.hand.topo, reversed}}) {
        auto sheet = find_bend_and_rip_edges(topology, request);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        ASSERT_EQ(sheet->bends.size(), 1u);
        const ConvertedBend& bend = sheet->bends[0];
        EXPECT_FALSE(bend.outside);
        EXPECT_NEAR(bend.setback, 1, 1e-12);  // R = r
        EXPECT_NEAR(dot(bend.axis_point - bend.start, bend.parent_inward), 1, 1e-12);
        const Vec3 u = normalized(bend.end - bend.start);
        const Vec3 child_radial = normalized(bend.start + bend.child_inward * bend.setback - bend.axis_point);
        expect_near(rotate(bend.parent_radial, u, bend.signed_angle), child_radial);
    }
}

TEST(ConvertSheetRips, EveryUnlistedCornerOfABoxIsRipped) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_request(box.bottom_edges()));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->rips.size(), 4u);

    // Sorted by faces: (2, 3), (2, 5), (3, 4), (4, 5) in face numbers; bend k grows face k + 2.
    struct Expected {
        std::size_t first, second;
        Vec3 corner;
        Vec3 direction;
    };
    const double s = 1 / std::sqrt(2.0);
    const std::vector<Expected> expected{
        {0, 1, {100, 0, 0}, {-s, -s, 0}},
        {0, 3, {0, 0, 0}, {s, -s, 0}},
        {1, 2, {100, 60, 0}, {s, -s, 0}},
        {2, 3, {0, 60, 0}, {s, s, 0}},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ConvertedRip& rip = sheet->rips[k];
        EXPECT_EQ(rip.first_bend, expected[k].first);
        EXPECT_EQ(rip.second_bend, expected[k].second);
        expect_near(rip.corner, expected[k].corner);
        expect_near(rip.direction, expected[k].direction);
        EXPECT_EQ(rip.gap_mm, 0.5);
        // The ripped edge is the vertical corner edge.
        const auto& v = box.hand.topo.edges[rip.edge].vertices;
        expect_near(box.hand.topo.vertices[v[0]] + box.hand.topo.vertices[v[1]],
                    expected[k].corner * 2 + Vec3{0, 0, 40});
    }
    // c = 2t + r + gap + 1 at both ends of every bend.
    for (const ConvertedBend& bend : sheet->bends) {
        EXPECT_DOUBLE_EQ(bend.start_clearance, 6.5);
        EXPECT_DOUBLE_EQ(bend.end_clearance, 6.5);
    }
}

TEST(ConvertSheetRips, FixedFaceAloneWithoutBendEdges) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_request({}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    EXPECT_EQ(sheet->panels.size(), 1u);
    EXPECT_TRUE(sheet->bends.empty());
    EXPECT_TRUE(sheet->rips.empty());
    EXPECT_EQ(sheet->panels[0].flat_outline, sheet->panels[0].outline);
}

TEST(ConvertSheetRips, InsertBendsMapsInnerRipEdgesOntoTheWallsInFront) {
    // Bottom and two walls, each with its back face; the rip is picked on the back faces' side,
    // where the two back walls meet.
    HandTopology t;
    t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
    t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
    t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 40}, {100, 0, 40}});
    t.back(0, 2);
    // Inner faces of the two walls, meeting along one inner corner edge.
    t.face({{0, 2, 2}, {0, 2, 40}, {98, 2, 40}, {98, 2, 2}});
    t.face({{98, 2, 2}, {98, 2, 40}, {98, 60, 40}, {98, 60, 2}});
    const std::uint32_t inner_corner = t.edge({98, 2, 2}, {98, 2, 40});

    auto sheet = find_bend_and_rip_edges(t.topo, insert_request({{inner_corner, 0.25}, {inner_corner, 0.75}}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    EXPECT_NEAR(sheet->thickness_mm, 2, 1e-12);
    ASSERT_EQ(sheet->bends.size(), 2u);
    ASSERT_EQ(sheet->rips.size(), 1u);
    EXPECT_EQ(sheet->rips[0].edge, t.edge({100, 0, 0}, {100, 0, 40}));
    EXPECT_EQ(sheet->rips[0].gap_mm, 0.25);  // the first gap of a repeated pair stays
    expect_near(sheet->bends[0].child_inward, {0, 0, 1});
}

TEST(ConvertSheetWalls, InsertBendsMeasuresWallsWithinATolerance) {
    // Bottom, front and right walls, the front-right corner ripped; beside the bottom lies a
    // coplanar pad of another thickness, which is no wall of the sheet and is left out.
    HandTopology t;
    t.face({{0, 0, 0}, {0, 60, 0}, {100, 60, 0}, {100, 0, 0}});
    t.face({{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}});
    t.face({{100, 0, 0}, {100, 60, 0}, {100, 60, 40}, {100, 0, 40}});
    t.face({{0, 60, 0}, {0, 80, 0}, {100, 80, 0}, {100, 60, 0}});
    t.back(0, 2);
    t.back(1, 2);
    t.back(2, 2.00001);  // within max(t, 1) x 1e-5 of the bottom's wall
    t.back(3, 3);
    const std::uint32_t corner = t.edge({100, 0, 0}, {100, 0, 40});

    auto sheet = find_bend_and_rip_edges(t.topo, insert_request({{corner, 0.5}}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->panels.size(), 3u);
    EXPECT_EQ(sheet->bends.size(), 2u);
    EXPECT_EQ(sheet->rips.size(), 1u);
    for (const ConvertedPanel& panel : sheet->panels) EXPECT_NE(panel.face, 3u);
    for (const ConvertedBend& bend : sheet->bends)
        EXPECT_EQ(bend.start_clearance + bend.end_clearance, 2 * 2 + 1 + 0.5 + 1);

    // A little more and the right wall is of another thickness.
    HandTopology thicker = t;
    for (std::uint32_t e : thicker.topo.faces[6].edges)
        for (std::uint32_t v : thicker.topo.edges[e].vertices) thicker.topo.vertices[v][0] = 100 - 2.00003;
    auto refused = find_bend_and_rip_edges(thicker.topo, insert_request({{corner, 0.5}}));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().to_string(),
              "the walls are not of one thickness: face 3 is 2.000 mm thick, the fixed face's wall 2.000 mm");
}

// ---- panel outlines -----------------------------------------------------------------------

TEST(ConvertSheetOutlines, SingleBendMovesTheBendEdgeInBySetback) {
    HandTopology t;
    t.face({{0, 0, 0}, {0, 50, 0}, {50, 50, 0}, {50, 0, 0}});
    t.face({{0, 0, 0}, {50, 0, 0}, {50, 0, 30}, {0, 0, 30}});
    auto sheet = find_bend_and_rip_edges(t.topo, convert_request({t.edge({0, 0, 0}, {50, 0, 0})}));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    const ConvertedPanel& flange = sheet->panels[1];
    EXPECT_NEAR(signed_area(flange.outline), 50 * 30, 1e-9);
    EXPECT_NEAR(signed_area(flange.flat_outline), 50 * 27, 1e-9);
    // The frame starts at the bend's start with x along the bend edge; y runs up the flange.
    expect_near(flange.origin, sheet->bends[0].start);
    expect_near(flange.x_axis, normalized(sheet->bends[0].end - sheet->bends[0].start));
    auto b = bounds(flange.flat_outline);
    EXPECT_NEAR(b[1], 3, 1e-9);
    EXPECT_NEAR(b[3], 30, 1e-9);
    EXPECT_NEAR(b[2] - b[0], 50, 1e-9);
}

TEST(ConvertSheetOutlines, FramesPointIntoTheMaterial) {
    OpenBox box = open_box(100, 60, 40);
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        ConvertSheetSpec request = convert_request(box.bottom_edges());
        request.reverse_thickness = reverse;
        auto sheet = find_bend_and_rip_edges(box.hand.topo, request);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        for (const ConvertedPanel& panel : sheet->panels) {
            const Vec3 normal = box.hand.topo.faces[panel.face].normal;
            expect_near(cross(panel.x_axis, panel.y_axis), reverse ? normal : -normal);
            EXPECT_GT(signed_area(panel.outline), 0);
            EXPECT_GT(signed_area(panel.flat_outline), 0);
            // The outline maps back onto the face's corners.
            for (const Vec2& p : panel.outline) {
                const Vec3 q = panel.origin + panel.x_axis * p[0] + panel.y_axis * p[1];
                EXPECT_NEAR(dot(q - box.hand.topo.faces[panel.face].centroid, normal), 0, 1e-9);
            }
        }
        // The fixed face's frame depends on its plane alone: origin nearest the world origin.
        expect_near(sheet->panels[0].origin, {0, 0, 0});
    }
}

TEST(ConvertSheetOutlines, RippedWallsGrowPastTheCorner) {
    OpenBox box = open_box(100, 60, 40);
    auto sheet = find_bend_and_rip_edges(box.hand.topo, convert_request(box.bottom_edges()));
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    // Bottom: every edge carries a bend, so it shrinks by the setback all round.
    auto bottom = bounds(sheet->panels[0].flat_outline);
    EXPECT_NEAR(bottom[2] - bottom[0], 94, 1e-9);
    EXPECT_NEAR(bottom[3] - bottom[1], 54, 1e-9);
    // Front wall: both ripped sides move out by c = 6.5, the bend edge in by 3.
    auto front = bounds(sheet->panels[1].flat_outline);
    EXPECT_NEAR(front[2] - front[0], 100 + 2 * 6.5, 1e-9);
    EXPECT_NEAR(front[3] - front[1], 37, 1e-9);
}

TEST(ConvertSheetOutlines, CornerReliefsByKind) {
    OpenBox box = open_box(100, 60, 40);
    // An obround notch is the 2 x 3 rectangle with its inner corner rounded at radius 2 (the
    // quarter circle drawn as 8 chords).
    const double rounded_notch = 2 * 3 - 2 * 2 + 8 * (0.5 * 2 * 2 * std::sin(std::numbers::pi / 16));
    struct Case {
        std::optional<Relief> relief;
        std::size_t points;
        double area;
    };
    const std::vector<Case> cases{
        {std::nullopt, 4, 94 * 54},
        {Relief::Rect, 4 * 3, 94 * 54 - 4 * 2 * 3},
        {Relief::Obround, 4 * 11, 94 * 54 - 4 * rounded_notch},
    };
    for (const Case& c : cases) {
        ConvertSheetSpec request = convert_request(box.bottom_edges());
        request.relief = c.relief;
        auto sheet = find_bend_and_rip_edges(box.hand.topo, request);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
        const auto& flat = sheet->panels[0].flat_outline;
        EXPECT_EQ(flat.size(), c.points);
        auto area = ring_signed_area(flat);
        ASSERT_TRUE(area.has_value());
        EXPECT_NEAR(*area, c.area, 1e-6);
        // The walls are not notched: no rip's bends grow from them.
        EXPECT_EQ(sheet->panels[1].flat_outline.size(), 4u);
    }
}

TEST(ConvertSheetOutlines, ReliefWidthRunsAlongTheBend) {
    OpenBox box = open_box(100, 60, 40);
    ConvertSheetSpec request = convert_request({box.bottom_edge(1), box.bottom_edge(2)});
    request.relief = Relief::Rect;
    auto sheet = find_bend_and_rip_edges(box.hand.topo, request);
    ASSERT_TRUE(sheet.has_value()) << sheet.error().to_string();
    ASSERT_EQ(sheet->rips.size(), 1u);
    // The first bend of the rip runs along y = 0 (x in the bottom's frame); the notch is 2 wide
    // along it and 3 deep across it, cut at the moved corner (97, 3) in model coordinates.
    const ConvertedPanel& bottom = sheet->panels[0];
    std::vector<Vec3> notch;
    for (const Vec2& p : bottom.flat_outline)
        notch.push_back(bottom.origin + bottom.x_axis * p[0] + bottom.y_axis * p[1]);
    auto has = [&](const Vec3& q) {
        return std::ranges::any_of(notch, [&](const Vec3& p) { return norm(p - q) < 1e-9; });
    };
    EXPECT_TRUE(has({95, 3, 0}));
    EXPECT_TRUE(has({95, 6, 0}));
    EXPECT_TRUE(has({97, 6, 0}));
    EXPECT_FALSE(has({97, 3, 0}));
}

}  // namespace
}  // namespace cad
