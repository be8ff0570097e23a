// The flat pattern's display mesh:
// - bend lines are dashed with the pattern stretched to start and end on a full dash;
// - a sheet without thickness is its top face alone; corners get vertical edges, smooth arcs none;
// - every wall faces away from the material, whichever way its loop runs.
#include "sheet_metal/flat_pattern_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace cad {
namespace {

// The dash and gap lengths a drawing's bend lines are printed with.
constexpr std::array<double, 4> kBendDashes{6.0, 2.0, 1.0, 2.0};

TEST(FlatPatternDashes, BendLinesStartAndEndOnAFullDash) {
    const auto dashes = dash_segment({0, 0}, {100, 0}, kBendDashes);
    ASSERT_EQ(dashes.size(), 19u);
    const double s = 100.0 / 105.0;
    EXPECT_DOUBLE_EQ(dashes.front().first[0], 0.0);
    EXPECT_NEAR(dashes.front().second[0], 6 * s, 1e-12);
    EXPECT_NEAR(dashes.back().first[0], 100 - 6 * s, 1e-9);
    EXPECT_DOUBLE_EQ(dashes.back().second[0], 100.0);
    EXPECT_NEAR(dashes[1].first[0] - dashes[0].second[0], 2 * s, 1e-12);
    EXPECT_NEAR(dashes[1].second[0] - dashes[1].first[0], 1 * s, 1e-12);

    const std::vector<std::pair<Vec2, Vec2>> one_piece{{{0, 0}, {5, 0}},  // shorter than the first dash
                                                       {{0, 0}, {6, 0}},  // exactly the first dash
                                                       {{3, 3}, {3, 3}},  // degenerate
                                                       {{0, 0}, {std::numeric_limits<double>::infinity(), 0}}};
    for (const auto& [a, b] : one_piece) {
        const auto pieces = dash_segment(a, b, kBendDashes);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces.front(), std::make_pair(a, b));
    }
    EXPECT_EQ(dash_segment({0, 0}, {100, 0}, {}).size(), 1u);
}

FlatPattern one_outline(std::vector<Vec2> points, bool clockwise) {
    if (clockwise) std::ranges::reverse(points);
    FlatPattern pattern;
    pattern.loops.push_back(FlatLoop{std::move(points), true});
    pattern.outline_loop_count = 1;
    return pattern;
}

std::size_t vertical_edges(const BodyMesh& mesh) {
    return std::ranges::count_if(mesh.edges, [](const EdgePolyline& e) {
        return e.points.size() == 2 && e.points[0][0] == e.points[1][0] && e.points[0][1] == e.points[1][1] &&
               e.points[0][2] != e.points[1][2];
    });
}

TEST(FlatPatternMesh, CornersGetVerticalEdgesAndWallsFaceOutwards) {
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        FlatPattern pattern = one_outline({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, clockwise);
        pattern.bend_lines.push_back(BendLine{.start = {20, 0}, .end = {20, 20}});
        const auto mesh = flat_pattern_display_mesh(pattern, 1.5, kBendDashes);
        ASSERT_TRUE(mesh) << mesh.error().to_string();
        EXPECT_EQ(vertical_edges(*mesh), 4u);
        EXPECT_EQ(mesh->positions.size(), mesh->indices.size());
        EXPECT_EQ(mesh->face_ids.size() * 3, mesh->indices.size());
        for (std::size_t t = 0; t < mesh->face_ids.size(); ++t) {
            if (mesh->face_ids[t] != 2) continue;
            // A wall's normal points away from the middle of the sheet.
            const Vec3f& p = mesh->positions[3 * t];
            const Vec3f& n = mesh->normals[3 * t];
            EXPECT_GT((p[0] - 20) * n[0] + (p[1] - 10) * n[1], 0) << "wall triangle " << t;
        }
        EXPECT_EQ(std::ranges::count(mesh->face_ids, 2u), 8);
        EXPECT_EQ(std::ranges::count(mesh->face_ids, 0u), std::ranges::count(mesh->face_ids, 1u));
        // The bend line's dashes share one edge number, after the outline's.
        const auto dashes = std::ranges::count_if(mesh->edges, [](const EdgePolyline& e) { return e.edge_id == 1; });
        EXPECT_EQ(static_cast<std::size_t>(dashes), dash_segment({20, 0}, {20, 20}, kBendDashes).size());
    }
}

TEST(FlatPatternMesh, AHolesWallsFaceIntoTheHoleWhicheverWayItsLoopRuns) {
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        FlatPattern pattern = one_outline({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, false);
        std::vector<Vec2> hole{{15, 5}, {25, 5}, {25, 15}, {15, 15}};
        if (clockwise) std::ranges::reverse(hole);
        pattern.loops.push_back(FlatLoop{std::move(hole), true});
        pattern.cutout_loops.push_back(1);
        const auto mesh = flat_pattern_display_mesh(pattern, 1.5, kBendDashes);
        ASSERT_TRUE(mesh) << mesh.error().to_string();
        EXPECT_EQ(std::ranges::count(mesh->face_ids, 2u), 16) << "four walls outside, four in the hole";
        for (std::size_t t = 0; t < mesh->face_ids.size(); ++t) {
            if (mesh->face_ids[t] != 2) continue;
            const Vec3f& p = mesh->positions[3 * t];
            const Vec3f& n = mesh->normals[3 * t];
            const bool in_hole = p[0] >= 15 && p[0] <= 25 && p[1] >= 5 && p[1] <= 15;
            // Every wall faces away from the material: outwards at the rim, to the hole's middle inside.
            const double towards_middle = (20 - p[0]) * n[0] + (10 - p[1]) * n[1];
            if (in_hole) EXPECT_GT(towards_middle, 0) << "hole wall triangle " << t;
            else EXPECT_LT(towards_middle, 0) << "rim wall triangle " << t;
        }
    }
}

TEST(FlatPatternMesh, ASmoothArcGetsNoCornerEdgesAndNoThicknessOnlyTheTop) {
    // A half disc: the arc turns 10 degrees per point, the two ends of the diameter are corners.
    std::vector<Vec2> half_disc;
    for (int k = 0; k <= 18; ++k) {
        const double a = k * 10.0 * std::numbers::pi / 180.0;
        half_disc.push_back({30 * std::cos(a), 30 * std::sin(a)});
    }
    const auto thick = flat_pattern_display_mesh(one_outline(half_disc, false), 2, kBendDashes);
    ASSERT_TRUE(thick);
    EXPECT_EQ(vertical_edges(*thick), 2u);

    for (const double t : {0.0, -1.0, std::nan("")}) {
        const auto flat = flat_pattern_display_mesh(one_outline(half_disc, false), t, kBendDashes);
        ASSERT_TRUE(flat);
        EXPECT_FALSE(flat->face_ids.empty());
        EXPECT_TRUE(std::ranges::all_of(flat->face_ids, [](std::uint32_t f) { return f == 0; }));
        EXPECT_TRUE(std::ranges::all_of(flat->normals, [](const Vec3f& n) { return n[2] == 1.0f; }));
        EXPECT_EQ(flat->edges.size(), 1u);  // the outline alone
        EXPECT_EQ(vertical_edges(*flat), 0u);
    }
}

}  // namespace
}  // namespace cad
