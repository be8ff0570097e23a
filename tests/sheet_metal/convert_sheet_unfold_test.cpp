// The unfold of a converted sheet, on hand-made sheets laid out as the classification lays them out
// (panel frames, setbacks, bend axes and rip planes computed the same way from the model geometry):
// - bent profiles (one bend, a U, a Z with an inside bend, an open and a sharp angle, a hat of four
//   bends) develop into one rectangle as long as the flat regions plus the allowances, with each
//   bend line half an allowance into its strip, its angle, radius and side; an allowance of 0 is a
//   bend that adds no length;
// - a sheet of the fixed face alone is its flat region;
// - a box with four ripped corners: one outline, the walls cut back from the rip planes at the
//   neutral layer, the corners open, every bend line ending on the outline;
// - the refusals: allowance list and values, bends out of order, a panel turned over, rip gaps
//   through a bend or a whole flange, overlapping pieces, pieces that do not touch;
// - a real shelled box classified with four ripped corners: one outline with four notches.

#include "sheet_metal/convert_sheet_unfold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/polygon.h"
#include "sheet_metal/convert_sheet.h"
#include "support/flat_loop_checks.h"
#include "support/special_values.h"
#include "support/thin_walled.h"

namespace cad {
namespace {

using test::bounds;
using test::Bounds;
using test::inside;

using cad::test::kPi;

// ---- hand-made sheets ---------------------------------------------------------------------------

// Sets the panel frame from the material direction, origin and x hint, as the classification does.
void set_frame(ConvertedPanel& panel, const Vec3& origin, const Vec3& material, const Vec3& x_hint) {
    const Vec3 x = normalized(x_hint - material * dot(x_hint, material));
    panel.origin = origin;
    panel.x_axis = x;
    panel.y_axis = cross(material, x);
}

// Model corners in the panel frame, counter-clockwise.
std::vector<Vec2> panel_loop(const ConvertedPanel& panel, const std::vector<Vec3>& corners) {
    std::vector<Vec2> out;
    for (const Vec3& c : corners)
        out.push_back({dot(c - panel.origin, panel.x_axis), dot(c - panel.origin, panel.y_axis)});
    double area = 0;
    for (std::size_t i = 0; i < out.size(); ++i) area += cross(out[i], out[(i + 1) % out.size()]);
    if (area < 0) std::reverse(out.begin(), out.end());
    return out;
}

// A bend between two flat faces whose selected sides have the given material directions (the
// selected faces' outward normals are their opposites), with the geometry the classification gives.
ConvertedBend make_bend(std::size_t parent, std::size_t child, Vec3 start, Vec3 end, Vec3 parent_inward,
                        Vec3 child_inward, Vec3 parent_material, Vec3 child_material, double t, double r) {
    ConvertedBend b;
    b.parent = parent;
    b.child = child;
    b.start = start;
    b.end = end;
    b.angle = std::acos(std::clamp(dot(parent_material, child_material), -1.0, 1.0));
    b.outside = dot(child_inward, parent_material) > 0;
    const double radius = b.outside ? r + t : r;
    b.setback = std::tan(b.angle / 2) * radius;
    const double to_axis = radius / std::sin((kPi - b.angle) / 2);
    b.axis_point = start + normalized(parent_inward + child_inward) * to_axis;
    b.parent_inward = parent_inward;
    b.child_inward = child_inward;
    b.parent_radial = normalized(start + parent_inward * b.setback - b.axis_point);
    const Vec3 child_radial = normalized(start + child_inward * b.setback - b.axis_point);
    const double turn = dot(normalized(end - start), cross(b.parent_radial, child_radial));
    b.signed_angle = turn > 0 ? b.angle : -b.angle;
    return b;
}

Vec3 on_profile(double x, Vec2 p) { return {x, p[0], p[1]}; }

// A bent profile in the y-z plane, swept `width` along x; the material lies left of the profile's
// direction of travel. Panel k is segment k; bend k joins segments k and k + 1 at profile point k + 1.
ConvertedSheet profile_sheet(const std::vector<Vec2>& profile, double width, double t, double r) {
    ConvertedSheet sheet;
    sheet.thickness_mm = t;
    sheet.bend_radius_mm = r;
    const std::size_t n = profile.size() - 1;
    std::vector<Vec3> along(n), material(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 s = profile[i + 1] - profile[i];
        const double len = norm(s);
        along[i] = {0, s[0] / len, s[1] / len};
        material[i] = {0, -s[1] / len, s[0] / len};
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        sheet.bends.push_back(make_bend(i, i + 1, on_profile(0, profile[i + 1]), on_profile(width, profile[i + 1]),
                                        along[i] * -1.0, along[i + 1], material[i], material[i + 1], t, r));
    }
    for (std::size_t i = 0; i < n; ++i) {
        ConvertedPanel panel;
        panel.face = static_cast<std::uint32_t>(i);
        if (i == 0) {
            const Vec3 p0 = on_profile(0, profile[0]);
            set_frame(panel, material[0] * dot(p0, material[0]), material[0], {1, 0, 0});
        } else {
            panel.parent_bend = i - 1;
            set_frame(panel, sheet.bends[i - 1].start, material[i], {1, 0, 0});
        }
        const Vec3 a = on_profile(0, profile[i]);
        const Vec3 b = on_profile(0, profile[i + 1]);
        const Vec3 x{width, 0, 0};
        panel.outline = panel_loop(panel, {a, a + x, b + x, b});
        const double in = i > 0 ? sheet.bends[i - 1].setback : 0;
        const double out = i + 1 < n ? sheet.bends[i].setback : 0;
        const Vec3 fa = a + along[i] * in;
        const Vec3 fb = b - along[i] * out;
        panel.flat_outline = panel_loop(panel, {fa, fa + x, fb + x, fb});
        sheet.panels.push_back(panel);
    }
    return sheet;
}

// An open box of outer faces: the bottom [0, l] x [0, w] at z = 0 (the fixed face, material above)
// and a wall of height h on every side, going round counter-clockwise from the side y = 0. With
// `ripped`, every corner between two walls is a rip of the given gap, and the walls and bends get
// the clearances the classification gives them there.
ConvertedSheet box_sheet(double l, double w, double h, double t, double r, bool ripped, double gap) {
    const std::vector<Vec3> corners{{0, 0, 0}, {l, 0, 0}, {l, w, 0}, {0, w, 0}};
    const std::vector<Vec3> outward{{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const Vec3 up{0, 0, 1};
    ConvertedSheet sheet;
    sheet.thickness_mm = t;
    sheet.bend_radius_mm = r;
    for (std::size_t k = 0; k < 4; ++k) {
        sheet.bends.push_back(
            make_bend(0, k + 1, corners[k], corners[(k + 1) % 4], outward[k] * -1.0, up, up, outward[k] * -1.0, t, r));
    }
    const double clearance = 2 * t + r + gap + 1;
    if (ripped) {
        // Walls a < b meet at a corner; the rip's normal points from b's side to a's.
        const std::size_t pairs[4][2] = {{1, 2}, {1, 4}, {2, 3}, {3, 4}};
        for (const auto& pr : pairs) {
            const std::size_t a = pr[0] - 1, b = pr[1] - 1;  // side indices
            const Vec3 corner = (b == (a + 1) % 4) ? corners[b] : corners[a];
            auto inward = [&](std::size_t side) {
                return normalized((corners[side] + corners[(side + 1) % 4]) * 0.5 - corner);
            };
            ConvertedRip rip;
            rip.first_bend = a;
            rip.second_bend = b;
            rip.corner = corner;
            rip.direction = normalized(inward(a) - inward(b));
            rip.gap_mm = gap;
            sheet.rips.push_back(rip);
            for (std::size_t s : {a, b}) {
                ConvertedBend& bend = sheet.bends[s];
                if (norm(bend.start - corner) > 1e-6) {
                    bend.end_clearance = clearance;
                } else {
                    bend.start_clearance = clearance;
                }
            }
        }
    }
    ConvertedPanel bottom;
    set_frame(bottom, {0, 0, 0}, up, {1, 0, 0});
    bottom.outline = panel_loop(bottom, corners);
    const double sb = sheet.bends[0].setback;
    bottom.flat_outline = panel_loop(bottom, {{sb, sb, 0}, {l - sb, sb, 0}, {l - sb, w - sb, 0}, {sb, w - sb, 0}});
    sheet.panels.push_back(bottom);
    for (std::size_t k = 0; k < 4; ++k) {
        const ConvertedBend& bend = sheet.bends[k];
        ConvertedPanel wall;
        wall.face = static_cast<std::uint32_t>(k + 1);
        wall.parent_bend = k;
        set_frame(wall, bend.start, outward[k] * -1.0, bend.end - bend.start);
        const Vec3 u = normalized(bend.end - bend.start);
        wall.outline = panel_loop(wall, {bend.start, bend.end, bend.end + up * h, bend.start + up * h});
        const Vec3 a = bend.start - u * (ripped ? clearance : 0);
        const Vec3 b = bend.end + u * (ripped ? clearance : 0);
        wall.flat_outline = panel_loop(wall, {a + up * bend.setback, b + up * bend.setback, b + up * h, a + up * h});
        sheet.panels.push_back(wall);
    }
    return sheet;
}

// ---- reading the result -------------------------------------------------------------------------

double loop_area(const FlatLoop& loop) {
    double a = 0;
    for (std::size_t i = 0; i < loop.points.size(); ++i)
        a += cross(loop.points[i], loop.points[(i + 1) % loop.points.size()]);
    return a / 2;
}

double distance_to_ring(const FlatLoop& loop, Vec2 p) {
    double best = 1e300;
    const auto& q = loop.points;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const Vec2 a = q[i];
        const Vec2 ab = q[(i + 1) % q.size()] - a;
        const double s = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
        best = std::min(best, norm(p - (a + ab * s)));
    }
    return best;
}

std::string unfold_error(const ConvertedSheet& sheet, const std::vector<double>& allowances) {
    auto result = unfold_converted_sheet(sheet, allowances);
    if (result) return "(unfolded)";
    EXPECT_EQ(result.error().kind(), CadError::Kind::Other);
    return result.error().text();
}

// ---- bent profiles ------------------------------------------------------------------------------

struct ProfileCase {
    const char* name;
    std::vector<Vec2> profile;
    std::vector<double> allowances;
};

TEST(UnfoldConvertedSheet, BentProfilesDevelopIntoOneStripOfTheirFlatLength) {
    const double width = 25, t = 2, r = 1;
    const double s45 = std::sqrt(0.5);
    const std::vector<ProfileCase> cases{
        {"one bend", {{0, 0}, {40, 0}, {40, 30}}, {3}},
        {"U", {{0, 30}, {0, 0}, {50, 0}, {50, 30}}, {2.5, 4}},
        {"Z with an inside bend", {{0, 0}, {30, 0}, {30, 20}, {60, 20}}, {4.2, 1.7}},
        {"open angle", {{0, 0}, {40, 0}, {40 + 20 * s45, 20 * s45}}, {1.3}},
        {"sharp angle", {{0, 0}, {40, 0}, {40 - 20 * s45, 20 * s45}}, {6.1}},
        {"hat", {{0, 0}, {20, 0}, {20, 15}, {45, 15}, {45, 0}, {65, 0}}, {3, 2, 2, 3}},
        {"zero allowance", {{0, 0}, {40, 0}, {40, 30}}, {0}},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvertedSheet sheet = profile_sheet(c.profile, width, t, r);
        auto pattern = unfold_converted_sheet(sheet, c.allowances);
        ASSERT_TRUE(pattern.has_value()) << pattern.error().text();
        ASSERT_EQ(pattern->loops.size(), 1u);
        EXPECT_EQ(pattern->outline_loop_count, 1u);
        EXPECT_TRUE(pattern->loops[0].closed);
        EXPECT_TRUE(pattern->cutout_loops.empty());
        EXPECT_TRUE(pattern->holes.empty());

        // Flat length: the flat regions (each segment less the setbacks at its bends) plus the
        // allowances; along x the strip is the sweep width. A rectangle fills its bounds.
        double flat_length = 0;
        for (std::size_t i = 0; i + 1 < c.profile.size(); ++i) flat_length += norm(c.profile[i + 1] - c.profile[i]);
        for (std::size_t k = 0; k < sheet.bends.size(); ++k)
            flat_length += c.allowances[k] - 2 * sheet.bends[k].setback;
        const Bounds b = bounds(pattern->loops[0]);
        EXPECT_NEAR(b.x0, 0, 1e-6);
        EXPECT_NEAR(b.x1, width, 1e-6);
        EXPECT_NEAR(b.y1 - b.y0, flat_length, 1e-6);
        EXPECT_NEAR(std::abs(loop_area(pattern->loops[0])), width * flat_length, 1e-5);

        // The fixed face keeps its place: the profile's first point is one end of the strip, and
        // each bend line lies half its allowance past the flat regions and strips before it.
        const ConvertedPanel& fixed = sheet.panels[0];
        const double y_first = dot(on_profile(0, c.profile[0]) - fixed.origin, fixed.y_axis);
        const double toward = std::abs(b.y0 - y_first) < 1e-6 ? 1.0 : -1.0;
        EXPECT_NEAR(toward > 0 ? b.y0 : b.y1, y_first, 1e-6);
        ASSERT_EQ(pattern->bend_lines.size(), sheet.bends.size());
        double position = 0;
        for (std::size_t k = 0; k < sheet.bends.size(); ++k) {
            SCOPED_TRACE(k);
            const ConvertedBend& bend = sheet.bends[k];
            position += norm(c.profile[k + 1] - c.profile[k]) - bend.setback - (k > 0 ? sheet.bends[k - 1].setback : 0);
            const BendLine& line = pattern->bend_lines[k];
            EXPECT_NEAR(line.start[0], 0, 1e-9);
            EXPECT_NEAR(line.end[0], width, 1e-9);
            EXPECT_NEAR(line.start[1], y_first + toward * (position + c.allowances[k] / 2), 1e-9);
            EXPECT_NEAR(line.end[1], line.start[1], 1e-9);
            EXPECT_NEAR(line.angle_deg, bend.angle * 180 / kPi, 1e-9);
            EXPECT_EQ(line.radius_mm, r);
            EXPECT_EQ(line.down, !bend.outside);
            position += c.allowances[k];
        }
    }
}

TEST(UnfoldConvertedSheet, OneBendLeavesTheAllowanceBetweenTheFlatRegions) {
    // Outer faces, t = 2, r = 1: the bend is outside, setback 3; with an allowance of 3 the
    // parent's region (40 long) ends 3 before the bend edge, the strip fills the 3 up to it, the
    // child's region (30 long) starts there, and the bend line runs 1.5 before the edge.
    const ConvertedSheet sheet = profile_sheet({{0, 0}, {40, 0}, {40, 30}}, 25, 2, 1);
    ASSERT_TRUE(sheet.bends[0].outside);
    ASSERT_NEAR(sheet.bends[0].setback, 3, 1e-12);
    auto pattern = unfold_converted_sheet(sheet, std::vector<double>{3});
    ASSERT_TRUE(pattern.has_value()) << pattern.error().text();
    const Bounds b = bounds(pattern->loops[0]);
    EXPECT_NEAR(b.y0, 0, 1e-9);
    EXPECT_NEAR(b.y1, 37 + 3 + 27, 1e-9);
    const BendLine& line = pattern->bend_lines[0];
    EXPECT_NEAR(line.start[1], 38.5, 1e-9);
    EXPECT_NEAR(line.angle_deg, 90, 1e-12);
    EXPECT_EQ(line.radius_mm, 1);
    EXPECT_FALSE(line.down);
}

TEST(UnfoldConvertedSheet, AFixedFaceAloneIsItsFlatRegion) {
    ConvertedSheet sheet = profile_sheet({{0, 0}, {40, 0}}, 25, 2, 1);
    ASSERT_TRUE(sheet.bends.empty());
    auto pattern = unfold_converted_sheet(sheet, {});
    ASSERT_TRUE(pattern.has_value()) << pattern.error().text();
    ASSERT_EQ(pattern->loops.size(), 1u);
    EXPECT_TRUE(pattern->bend_lines.empty());
    EXPECT_NEAR(loop_area(pattern->loops[0]), 1000, 1e-9);
    for (const Vec2& p : sheet.panels[0].flat_outline) EXPECT_NEAR(distance_to_ring(pattern->loops[0], p), 0, 1e-7);
}

// ---- a ripped box -------------------------------------------------------------------------------

TEST(UnfoldConvertedSheet, ARippedBoxOpensAtItsFourCorners) {
    const double l = 100, w = 60, h = 40, t = 2, r = 1, gap = 1;
    const ConvertedSheet sheet = box_sheet(l, w, h, t, r, true, gap);
    auto pattern = unfold_converted_sheet(sheet, std::vector<double>(4, 3.0));
    ASSERT_TRUE(pattern.has_value()) << pattern.error().text();
    ASSERT_EQ(pattern->loops.size(), 1u);
    const FlatLoop& outline = pattern->loops[0];

    // Each wall is cut back from the rip plane where its neutral layer (nu = 3 - 3 / (pi / 2) in
    // from the selected face) comes half the gap near it: for the wall on y = 0 and the 45-degree
    // rip plane through (0, 0), at x = nu + gap / sqrt(2).
    const double nu = 3 - 3 / (kPi / 2);
    const double cut = nu + gap / std::sqrt(2.0);
    const double mid = -(h - 3) / 2;
    EXPECT_TRUE(inside(outline, {cut + 0.02, mid}));
    EXPECT_FALSE(inside(outline, {cut - 0.02, mid}));
    EXPECT_TRUE(inside(outline, {l - cut - 0.02, mid}));
    EXPECT_FALSE(inside(outline, {l - cut + 0.02, mid}));
    EXPECT_TRUE(inside(outline, {mid, w - cut - 0.02}));  // the wall on x = 0
    EXPECT_FALSE(inside(outline, {mid, w - cut + 0.02}));

    // The corners stay open, the bends and the bottom are whole.
    for (Vec2 corner : {Vec2{0.5, 0.5}, Vec2{l - 0.5, 0.5}, Vec2{l - 0.5, w - 0.5}, Vec2{0.5, w - 0.5}}) {
        EXPECT_FALSE(inside(outline, corner)) << corner[0] << ", " << corner[1];
    }
    EXPECT_TRUE(inside(outline, {l / 2, 1.5}));
    EXPECT_TRUE(inside(outline, {l - 1.5, w / 2}));
    EXPECT_TRUE(inside(outline, {l / 2, w / 2}));

    // Every bend line stops where the rip planes cut its bend: on the outline, short of the edge.
    ASSERT_EQ(pattern->bend_lines.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const BendLine& line = pattern->bend_lines[k];
        EXPECT_NEAR(distance_to_ring(outline, line.start), 0, 1e-6);
        EXPECT_NEAR(distance_to_ring(outline, line.end), 0, 1e-6);
        const double edge = k % 2 == 0 ? l : w;
        EXPECT_LT(norm(line.end - line.start), edge - 1);
        EXPECT_GT(norm(line.end - line.start), edge - 2 * (3 + gap));
        EXPECT_FALSE(line.down);
    }
}

// ---- refusals -----------------------------------------------------------------------------------

TEST(UnfoldConvertedSheet, RefusesAllowancesThatDoNotFitTheBends) {
    const ConvertedSheet sheet = profile_sheet({{0, 0}, {20, 0}, {20, 15}, {45, 15}}, 25, 2, 1);
    const std::string incomplete = "flat pattern bend graph for the converted sheet is incomplete; rebuild the part";
    const std::string invalid = "flat pattern bend allowance of the converted sheet is invalid";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::vector<double> allowances;
        std::string message;
    } cases[] = {
        {{3}, incomplete},   {{3, 3, 3}, incomplete}, {{3, -0.001}, invalid},
        {{nan, 3}, invalid}, {{3, inf}, invalid},     {{-inf, 3}, invalid},
    };
    for (const auto& c : cases) EXPECT_EQ(unfold_error(sheet, c.allowances), c.message);
    EXPECT_EQ(unfold_error(sheet, {0, 0}), "(unfolded)");
}

TEST(UnfoldConvertedSheet, RefusesSheetsItCannotLayOut) {
    const std::vector<Vec2> chain{{0, 0}, {20, 0}, {20, 15}, {45, 15}};
    {
        ConvertedSheet sheet = profile_sheet(chain, 25, 2, 1);
        std::swap(sheet.bends[0], sheet.bends[1]);  // panel 1's bend before the bend that reaches it
        EXPECT_EQ(unfold_error(sheet, {3, 3}), "flat pattern converted sheet is out of order");
    }
    {
        ConvertedSheet sheet = profile_sheet(chain, 25, 2, 1);
        sheet.bends[1].child_inward = sheet.bends[1].child_inward * -1.0;
        EXPECT_EQ(unfold_error(sheet, {3, 3}),
                  "flat pattern of the converted sheet turned a panel over; this is a bug");
    }
    {
        // The child's flat region starts 5 mm further from the bend than its setback.
        ConvertedSheet sheet = profile_sheet(chain, 25, 2, 1);
        for (Vec2& p : sheet.panels[2].flat_outline) p[1] = std::max(p[1], sheet.bends[1].setback + 5);
        EXPECT_EQ(unfold_error(sheet, {3, 3}), "flat pattern of the converted sheet came apart into 2 pieces");
    }
    {
        // Two walls that meet at a corner without a rip: their bend strips cover the same corner.
        ConvertedSheet sheet = box_sheet(100, 60, 40, 2, 1, false, 1);
        EXPECT_EQ(unfold_error(sheet, {3, 3, 3, 3}),
                  "flat pattern developed tabs overlap; shorten or reposition the flanges before exporting");
    }
}

TEST(UnfoldConvertedSheet, RefusesRipGapsThatCutAwayABendOrAFlange) {
    {
        ConvertedSheet sheet = box_sheet(100, 60, 40, 2, 1, true, 150);
        EXPECT_EQ(unfold_error(sheet, {3, 3, 3, 3}),
                  "flat pattern: a rip gap cuts through a whole bend of the converted sheet");
    }
    {
        // The wall on y = 0 cut down to a tab at its corner with the wall on x = 0, all of it
        // within the rip's gap.
        ConvertedSheet sheet = box_sheet(100, 60, 40, 2, 1, true, 1);
        for (Vec2& p : sheet.panels[1].flat_outline) p[0] = std::min(p[0], 0.5);
        EXPECT_EQ(unfold_error(sheet, {3, 3, 3, 3}),
                  "flat pattern: a rip gap cuts away a whole flange of the converted sheet");
    }
}

// ---- the real thing -----------------------------------------------------------------------------

TEST(UnfoldConvertedSheet, AShelledBoxWithFourRipsUnfoldsIntoOneOutlineWithFourNotches) {
    // Insert Bends on the outer bottom of a shelled open box (100 x 60 x 40, 1 mm walls), the four
    // vertical outer corner edges ripped; without corner reliefs and with either kind notched into
    // the bottom's corners, which the strips then cross.
    const test::ThinWalledBody box = test::shelled_open_box();
    for (std::optional<Relief> relief :
         {std::optional<Relief>{}, std::optional<Relief>{Relief::Rect}, std::optional<Relief>{Relief::Obround}}) {
        SCOPED_TRACE(relief ? static_cast<int>(*relief) : -1);
        ConvertSheetSpec request;
        request.relief = relief;
        request.relief_width_mm = 2;
        request.relief_depth_mm = 3;
        request.bend_radius_mm = 1;
        request.rip_gap_mm = 0.5;
        request.fixed_face = test::outer_face(box.topology, {0, 0, -1});
        for (Vec2 corner : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 60}, Vec2{0, 60}}) {
            request.rip_edges.push_back({test::edge_at(box.topology, {corner[0], corner[1], 20}), 0.5});
        }
        auto sheet = find_bend_and_rip_edges(box.topology, request);
        ASSERT_TRUE(sheet.has_value()) << sheet.error().text();
        ASSERT_EQ(sheet->bends.size(), 4u);
        ASSERT_EQ(sheet->rips.size(), 4u);
        ASSERT_EQ(sheet->panels[0].flat_outline.size() > 4, relief.has_value());  // the notches are there
        const double allowance = kPi / 2 * (1 + 0.44 * 1);
        auto pattern = unfold_converted_sheet(*sheet, std::vector<double>(4, allowance));
        ASSERT_TRUE(pattern.has_value()) << pattern.error().text();
        ASSERT_EQ(pattern->loops.size(), 1u);
        ASSERT_EQ(pattern->bend_lines.size(), 4u);

        // The flat spans the bottom's flat region, two strips and two walls' flat regions each way.
        const double setback = 2;  // outside bends: tan(45) x (r + t)
        const Bounds b = bounds(pattern->loops[0]);
        EXPECT_NEAR(b.x1 - b.x0, 100 + 2 * (allowance + 40 - 2 * setback), 1e-6);
        EXPECT_NEAR(b.y1 - b.y0, 60 + 2 * (allowance + 40 - 2 * setback), 1e-6);
        // Four notches: the corners of the bounds are open, and so is the square where the corner
        // strips of two bends would meet; the bottom and the middle of every strip are material.
        const FlatLoop& outline = pattern->loops[0];
        const Vec2 middle{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
        EXPECT_TRUE(inside(outline, middle));
        for (const BendLine& line : pattern->bend_lines) {
            EXPECT_TRUE(inside(outline, (line.start + line.end) * 0.5));
            EXPECT_NEAR(distance_to_ring(outline, line.start), 0, 1e-6);
            EXPECT_NEAR(distance_to_ring(outline, line.end), 0, 1e-6);
        }
        for (Vec2 corner : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x1, b.y1}, Vec2{b.x0, b.y1}}) {
            EXPECT_FALSE(inside(outline, middle + (corner - middle) * 0.99));
        }
    }
}

}  // namespace
}  // namespace cad
