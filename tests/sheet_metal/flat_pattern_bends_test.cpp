// The bends of the flat-pattern development: each fold kind's tab and bend line on a base edge
// (flat length = straight + allowance), which way a bend folds by the face its edge lies on,
// hems, both bend lines of a jog and its refusals, the Material Inside setback refusal, a flange
// standing on an earlier flange's tip, miter flanges and their corner reliefs, bend-end relief
// notches (shared ends, width and depth refusals), sketched bends by position with their
// reliefs, and a sketched jog stretching what was developed before it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sheet_metal/flat_pattern_develop.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sheet_metal/flat_pattern_jogs.h"
#include "sheet_metal/hem_jog_rules.h"
#include "support/develop_plate.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::DevelopPlate;
using test::kPlateAllowance;
using test::sorted_points;

// Bend allowance of one 90-degree bend in the shared test plate. The tests below imply inside
// radius 1 and thickness 2, so each expected flat length is straight lengths plus one kBA per
// bend.
constexpr double kBA = kPlateAllowance;
using cad::test::kPi;

// Gives "(developed)" on success so a case table can hold success and each refusal text in the
// same string column and compare both with one EXPECT_EQ.
std::string refusal_of(const DevelopPlate& plate) {
    const auto pattern = plate.develop();
    if (pattern) return "(developed)";
    return pattern.error().to_string();
}

// Uses EXPECT because a fatal ASSERT cannot sit in a function that returns a value. On failure it
// hands back an empty pattern, so a caller must ASSERT the sizes of loops and bend_lines before
// indexing them.
FlatPattern developed(const DevelopPlate& plate) {
    auto pattern = plate.develop();
    EXPECT_TRUE(pattern) << pattern.error().to_string();
    return pattern ? *pattern : FlatPattern{};
}

struct Box {
    double x0, y0, x1, y1;
};

Box box_of(const FlatLoop& loop) {
    // Starts inside out, so the first point sets all four sides. A loop with no points keeps the
    // inverted box and then fails expect_box instead of matching something by chance.
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const Vec2& p : loop.points) {
        b.x0 = std::min(b.x0, p[0]);
        b.y0 = std::min(b.y0, p[1]);
        b.x1 = std::max(b.x1, p[0]);
        b.y1 = std::max(b.y1, p[1]);
    }
    return b;
}

// Compares extents only, so the starting vertex and winding of the loop are free. A test that
// cares about the outline's shape has to check the points as well.
void expect_box(const FlatLoop& loop, Box want, const std::string& what) {
    const Box got = box_of(loop);
    EXPECT_NEAR(got.x0, want.x0, 1e-9) << what;
    EXPECT_NEAR(got.y0, want.y0, 1e-9) << what;
    EXPECT_NEAR(got.x1, want.x1, 1e-9) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-9) << what;
}

// The line's two ends whichever way it runs.
void expect_line(const BendLine& line, Vec2 a, Vec2 b, const std::string& what) {
    // Pairing uses 1e-6 while the checks use 1e-9, so an end that is slightly off is still paired
    // with the right point and reported as a small error. If the start is near neither point, the
    // reversed pairing is taken and the checks fail.
    const bool forward = std::hypot(line.start[0] - a[0], line.start[1] - a[1]) < 1e-6;
    const Vec2 s = forward ? a : b;
    const Vec2 e = forward ? b : a;
    EXPECT_NEAR(line.start[0], s[0], 1e-9) << what;
    EXPECT_NEAR(line.start[1], s[1], 1e-9) << what;
    EXPECT_NEAR(line.end[0], e[0], 1e-9) << what;
    EXPECT_NEAR(line.end[1], e[1], 1e-9) << what;
}

TEST(FlatPatternBends, EdgeFlangeTabOnEachBaseEdge) {
    const double depth = 10 + kBA;  // straight wall plus one allowance, no setback bending outside
    struct Case {
        std::string edge;
        Vec3 midpoint;
        double length;
        Box tab;
        Vec2 line_a, line_b;
    };
    // The tab starts at the base edge and runs outward by depth. Its first kBA is the bend zone,
    // and the bend line is the middle of that zone: for the front edge the tab covers y from -(10
    // + kBA) to 0 and the line is at y = -kBA / 2.
    const std::vector<Case> cases{
        {"front", {50, 0, 2}, 100, {0, -depth, 100, 0}, {0, -kBA / 2}, {100, -kBA / 2}},
        {"back", {50, 50, 2}, 100, {0, 50, 100, 50 + depth}, {0, 50 + kBA / 2}, {100, 50 + kBA / 2}},
        {"left", {0, 25, 2}, 50, {-depth, 0, 0, 50}, {-kBA / 2, 0}, {-kBA / 2, 50}},
        {"right", {100, 25, 2}, 50, {100, 0, 100 + depth, 50}, {100 + kBA / 2, 0}, {100 + kBA / 2, 50}},
    };
    for (const Case& c : cases) {
        DevelopPlate plate;
        plate.edge_flange("Edge-Flange1", c.midpoint, c.length);
        const FlatPattern pattern = developed(plate);
        // Loop 0 is the base panel and loop 1 the tab. Later tests rely on this order too: base
        // first, then tabs in history order, then cutouts.
        ASSERT_EQ(pattern.loops.size(), 2u) << c.edge;
        // Four points mean the bend zone and the straight wall form one rectangle, with no extra
        // vertices where the bend line crosses the sides.
        EXPECT_EQ(pattern.loops[1].points.size(), 4u) << c.edge;
        expect_box(pattern.loops[1], c.tab, c.edge);
        EXPECT_TRUE(pattern.cutout_loops.empty()) << c.edge;
        ASSERT_EQ(pattern.bend_lines.size(), 1u) << c.edge;
        const BendLine& line = pattern.bend_lines[0];
        expect_line(line, c.line_a, c.line_b, c.edge);
        EXPECT_NEAR(line.angle_deg, 90, 1e-12) << c.edge;
        EXPECT_EQ(line.radius_mm, 1) << c.edge;
        EXPECT_FALSE(line.down) << c.edge;
    }
}

TEST(FlatPatternBends, FoldSideFollowsTheFaceTheEdgeLiesOn) {
    struct Case {
        std::string what;
        double height;
        bool reversed;
        bool down;
    };
    // The sheet spans z = 0 to 2. An edge at 2 folds up and one at 0 folds down; an edge at 1, on
    // the side face, counts as up. Reversing flips each result, so a reversed bottom edge folds up
    // again.
    for (const Case& c : {Case{"top face", 2, false, false}, Case{"top face reversed", 2, true, true},
                          Case{"bottom face", 0, false, true}, Case{"bottom face reversed", 0, true, false},
                          Case{"side face", 1, false, false}, Case{"side face reversed", 1, true, true}}) {
        DevelopPlate plate;
        const FeatureId flange = plate.edge_flange("Edge-Flange1", {50, 0, c.height}, 100);
        // The option is changed after the flange is added, so the flange must still be the last
        // feature here. With another kind of feature added in between, std::get would throw.
        std::get<EdgeFlange>(plate.part.features.back().def).options.reverse_direction = c.reversed;
        (void)flange;
        const FlatPattern pattern = developed(plate);
        ASSERT_EQ(pattern.bend_lines.size(), 1u) << c.what;
        EXPECT_EQ(pattern.bend_lines[0].down, c.down) << c.what;
    }
}

TEST(FlatPatternBends, ClosedHemFoldsFlatWithNoRadius) {
    DevelopPlate plate;
    const FeatureId hem = plate.add("Hem1", Hem{.edge = test::edge_hint(plate.base, {50, 50, 2}, 100),
                                                .length_mm = 10,
                                                .hem_type = hem_type::Closed{},
                                                .position = HemPosition::BendOutside});
    // The record carries the fold as an angle in radians and a radius: kPi and 0 here, which come
    // back as 180 degrees and radius_mm 0 on the bend line.
    plate.record(hem, {50, 50, 2}, 100, std::nullopt, kPi, 0);
    // With thickness 2 this is about 2.765, so the tab ends near y = 62.765 and the bend line lies
    // near y = 51.382.
    const double ba = kPi * 0.44 * 2;  // the neutral fibre alone at radius 0
    const FlatPattern pattern = developed(plate);
    ASSERT_EQ(pattern.loops.size(), 2u);
    expect_box(pattern.loops[1], {0, 50, 100, 50 + 10 + ba}, "hem tab");
    ASSERT_EQ(pattern.bend_lines.size(), 1u);
    expect_line(pattern.bend_lines[0], {0, 50 + ba / 2}, {100, 50 + ba / 2}, "hem line");
    EXPECT_NEAR(pattern.bend_lines[0].angle_deg, 180, 1e-12);
    EXPECT_EQ(pattern.bend_lines[0].radius_mm, 0);
}

TEST(FlatPatternBends, HemLengthRefusalNamesTheHem) {
    DevelopPlate plate;
    const FeatureId hem = plate.add("Hem1", Hem{.edge = test::edge_hint(plate.base, {50, 50, 2}, 100),
                                                .length_mm = 0,
                                                .hem_type = hem_type::Closed{},
                                                .position = HemPosition::BendOutside});
    plate.record(hem, {50, 50, 2}, 100, std::nullopt, kPi, 0);
    // The expected text is taken from hem_length itself, so this test fixes only the prefix that
    // names the hem. Rewording the rule's own message does not break it.
    const auto own = hem_length(hem_type::Closed{}, 0);
    ASSERT_FALSE(own);
    EXPECT_EQ(refusal_of(plate), "flat pattern hem 'Hem1': " + own.error());
}

// A jog on the right edge. The defaults develop; a test passes another offset or angle to reach a
// refusal.
struct JogPlate : DevelopPlate {
    explicit JogPlate(double offset = 10, double angle_deg = 90) {
        const FeatureId jog = add("Jog1", Jog{.edge = test::edge_hint(base, {100, 25, 2}, 50),
                                              .angle_deg = angle_deg,
                                              .offset_mm = offset,
                                              .length_mm = 20});
        // One feature owns two bends, hence two records. Both name the same picked edge, since the
        // second bend has no edge of its own on the base; its place in the flat follows from the
        // offset.
        record(jog, {100, 25, 2}, 50);
        record(jog, {100, 25, 2}, 50);
    }
};

TEST(FlatPatternBends, JogPanelSpansBothBends) {
    const FlatPattern pattern = developed(JogPlate());
    // Offset 10 less the least offset 2R + T = 4, both allowances and the 20 leg.
    ASSERT_EQ(pattern.loops.size(), 2u);
    expect_box(pattern.loops[1], {100, 0, 100 + 6 + 2 * kBA + 20, 50}, "jog tab");
    ASSERT_EQ(pattern.bend_lines.size(), 2u);
    expect_line(pattern.bend_lines[0], {100 + kBA / 2, 0}, {100 + kBA / 2, 50}, "first");
    // Going outward from x = 100: the whole first bend zone (kBA), the 6 mm straight between the
    // bends, then half of the second zone.
    const double second = 100 + 6 + kBA + kBA / 2;
    expect_line(pattern.bend_lines[1], {second, 0}, {second, 50}, "second");
    // The two bends fold opposite ways, which is what brings the 20 mm leg back parallel to the
    // base.
    EXPECT_FALSE(pattern.bend_lines[0].down);
    EXPECT_TRUE(pattern.bend_lines[1].down);
}

TEST(FlatPatternBends, JogRefusals) {
    const std::string offset =
        "flat pattern jog 'Jog1' offset must be greater than 4.000 mm for the current bend radius and thickness";
    const std::string square = "flat pattern jog 'Jog1' supports only 90-degree jogs";
    struct Case {
        double offset;
        double angle;
        std::string want;
    };
    // The values bracket the tolerances. An offset only 0.5e-7 above the limit of 4 still counts
    // as equal to it and is refused, while 2e-7 above passes. An angle 5e-7 degrees off square
    // passes and one 1e-5 off does not.
    for (const Case& c : {Case{4, 90, offset}, Case{4 + 0.5e-7, 90, offset}, Case{4 + 2e-7, 90, "(developed)"},
                          Case{10, 90.0000005, "(developed)"}, Case{10, 90.00001, square}, Case{10, 45, square}}) {
        EXPECT_EQ(refusal_of(JogPlate(c.offset, c.angle)), c.want) << c.offset << " " << c.angle;
    }
    // Without a bend radius no jog can be made, whatever its angle.
    JogPlate flat(10, 45);
    // The 45-degree angle alone would give the square-jog refusal, as in the table above.
    // Expecting the radius text here fixes the order of the checks: radius before angle.
    flat.part.sheet_params->bend_radius_mm = 0;
    EXPECT_EQ(refusal_of(flat), "flat pattern jog 'Jog1' bend radius must be finite and positive");
}

TEST(FlatPatternBends, MaterialInsideSetbackLongerThanTheFlangeIsRefused) {
    // Inside the material the bend sets back by (R + T) tan 45 = 3, more than 0.04 + BA.
    for (const auto& [position, want] :
         {std::pair{EdgeFlangePosition::MaterialInside,
                    std::string("flat pattern: flange 'Edge-Flange1' develops shorter than its Material Inside / "
                                "Outside setback; lengthen it or use Bend Outside")},
          std::pair{EdgeFlangePosition::BendOutside, std::string("(developed)")}}) {
        DevelopPlate plate;
        // The last argument is the straight wall length. Only the position differs between the two
        // cases, so the same 0.04 wall is refused with a setback of 3 and develops where there is
        // no setback.
        plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100, 0.04);
        std::get<EdgeFlange>(plate.part.features.back().def).position = position;
        EXPECT_EQ(refusal_of(plate), want);
    }
}

// A 20 mm flange on the front edge and a 10 mm flange picked on its inner tip line, which runs
// 1 mm out from the edge and 21 mm above the top face.
struct ChainPlate : DevelopPlate {
    // The child's pick point follows from the parent's fold: the bend of radius 1 carries the wall
    // 1 out and 1 up from the top face, then come 20 straight, so y = 0 - 1 = -1 and z = 2 + 1 +
    // 20 = 23. The child's record also names the parent as the feature it stands on.
    ChainPlate() {
        const FeatureId parent = edge_flange("Edge-Flange1", {50, 0, 2}, 100, 20);
        const FeatureId child = add("Edge-Flange2", EdgeFlange{.edge = test::edge_hint(parent, {50, -1, 23}, 100),
                                                               .angle_deg = 90,
                                                               .length_mm = 10,
                                                               .position = EdgeFlangePosition::BendOutside,
                                                               .relief = FlangeRelief::None});
        record(child, {50, -1, 23}, 100, Vec3{1, 0, 0}, kPi / 2, 1, parent);
    }
};

TEST(FlatPatternBends, FlangeOnFlangeContinuesBeyondItsParent) {
    const FlatPattern pattern = developed(ChainPlate());
    ASSERT_EQ(pattern.loops.size(), 3u);
    // Flat position of the parent's tip, measured down from the front edge at y = 0. The child
    // develops from this line as a flange on the base would from its edge: zone of kBA first, then
    // 10 straight.
    const double tip = -(20 + kBA);
    expect_box(pattern.loops[2], {0, tip - (10 + kBA), 100, tip}, "child tab");
    ASSERT_EQ(pattern.bend_lines.size(), 2u);
    expect_line(pattern.bend_lines[1], {0, tip - kBA / 2}, {100, tip - kBA / 2}, "child line");
}

TEST(FlatPatternBends, ReversedFlangeRisesFromTheBottomFace) {
    // Reversed on the top face, the front flange folds down from the bottom face (z = 0): the
    // inner tip line of its 20 mm wall lies 21 below that face, not below the top face.
    for (const auto& [tip_height, develops] : {std::pair{-21.0, true}, std::pair{-19.0, false}}) {
        // From the bottom face the tip is at 0 - 1 - 20 = -21. Measuring from the top face would
        // give 2 - 1 - 20 = -19, so that pick must find no wall and the development must fail.
        DevelopPlate plate;
        const FeatureId parent = plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100, 20);
        std::get<EdgeFlange>(plate.part.features.back().def).options.reverse_direction = true;
        const FeatureId child =
            plate.add("Edge-Flange2", EdgeFlange{.edge = test::edge_hint(parent, {50, -1, tip_height}, 100),
                                                 .angle_deg = 90,
                                                 .length_mm = 10,
                                                 .position = EdgeFlangePosition::BendOutside,
                                                 .relief = FlangeRelief::None});
        plate.record(child, {50, -1, tip_height}, 100, Vec3{1, 0, 0}, kPi / 2, 1, parent);
        const auto pattern = plate.develop();
        EXPECT_EQ(pattern.has_value(), develops) << tip_height << (pattern ? "" : pattern.error().to_string());
        if (pattern) {
            EXPECT_TRUE(pattern->bend_lines.at(0).down);
        }
    }
}

TEST(FlatPatternBends, NoFlangeStandsOnASideFaceFlange) {
    // A flange on a side face of the sheet has no wall frame, so nothing can be chained to it.
    ChainPlate plate;
    // The parent's edge is held both in its bend record and in its feature, so both hints move to
    // z = 1, halfway up the side face. Here bends[0] and features[1] are the parent, features[0]
    // being the plate's base.
    plate.part.bends[0].edge_ref.hint.point = {50, 0, 1};
    std::get<EdgeFlange>(plate.part.features[1].def).edge.hint.point = {50, 0, 1};
    const auto pattern = plate.develop();
    ASSERT_FALSE(pattern);
    // Only the part of the message that names the child is matched; the rest of the wording is
    // free.
    EXPECT_NE(pattern.error().to_string().find("flange-on-flange 'Edge-Flange2'"), std::string::npos)
        << pattern.error().to_string();
}

// A miter flange over the front, right and back edges, one record per edge.
struct MiterPlate : DevelopPlate {
    // Neighbouring edges in the list share a corner, front with right at (100, 0) and right with
    // back at (100, 50). The records are added in the same order as the edges, one for each.
    explicit MiterPlate(FlangeRelief relief = FlangeRelief::None, double sheet_relief = 0)
        : DevelopPlate(FlangeDirection::Up, sheet_relief) {
        const std::vector<std::pair<Vec3, double>> edges{{{50, 0, 2}, 100}, {{100, 25, 2}, 50}, {{50, 50, 2}, 100}};
        MiterFlange miter{.angle_deg = 90,
                          .length_mm = 10,
                          .relief = relief,
                          .length_reference = FlangeLengthReference::StraightWall,
                          .position = EdgeFlangePosition::BendOutside};
        for (const auto& [point, length] : edges) miter.edges.push_back(test::edge_hint(base, point, length));
        const FeatureId id = add("Miter-Flange1", miter);
        for (const auto& [point, length] : edges) record(id, point, length);
    }
};

TEST(FlatPatternBends, MiterFlangeBendLinesMeetAtTheCorners) {
    const FlatPattern pattern = developed(MiterPlate());
    ASSERT_EQ(pattern.loops.size(), 4u);
    ASSERT_EQ(pattern.bend_lines.size(), 3u);
    // Where two bends meet at a square corner the line runs on to the miter: half the allowance
    // along the arc of radius BA / (pi/2), less the 0.1 corner gap across the diagonal.
    const double rho = kBA / (kPi / 2);
    // The arc angle kBA / 2 / rho is always pi / 4, so the reach is rho times sin 45 degrees, less
    // about 0.0707 for the gap.
    const double reach = rho * std::sin(kBA / 2 / rho) - 0.05 * std::sqrt(2.0);
    // Only ends at a shared corner get the extra reach. The front and back lines stop at x = 0,
    // where no flange joins them, while the right line is lengthened at both ends.
    expect_line(pattern.bend_lines[0], {0, -kBA / 2}, {100 + reach, -kBA / 2}, "front");
    expect_line(pattern.bend_lines[1], {100 + kBA / 2, -reach}, {100 + kBA / 2, 50 + reach}, "right");
    expect_line(pattern.bend_lines[2], {100 + reach, 50 + kBA / 2}, {0, 50 + kBA / 2}, "back");
    EXPECT_TRUE(pattern.holes.empty());
}

TEST(FlatPatternBends, MiterCornerReliefsAreRoundHoles) {
    // Without a sheet relief width the corner holes still appear, as wide as twice the thickness.
    for (const auto& [width, radius] : {std::pair{0.0, 2.0}, std::pair{6.0, 3.0}}) {
        MiterPlate plate(FlangeRelief::FromSheet);
        plate.part.sheet_params->relief_width_mm = width;
        const FlatPattern pattern = developed(plate);
        // Three edges in a chain meet at two corners, so there are two holes; the open ends at x =
        // 0 get none. The hole's radius is half the relief width: 6 gives 3, and the fallback
        // width of 4 gives 2.
        ASSERT_EQ(pattern.holes.size(), 2u) << width;
        std::vector<Vec2> centres{pattern.holes[0].center, pattern.holes[1].center};
        EXPECT_EQ(sorted_points(centres), sorted_points({{100, 0}, {100, 50}})) << width;
        for (const FlatHole& hole : pattern.holes) {
            // Each hole appears twice in the pattern: as a centre and radius, and as a 64-point
            // loop that is also listed as a cutout. loop_index ties the two together.
            EXPECT_EQ(hole.radius_mm, radius);
            EXPECT_EQ(pattern.loops[hole.loop_index].points.size(), 64u);
            EXPECT_NE(std::find(pattern.cutout_loops.begin(), pattern.cutout_loops.end(), hole.loop_index),
                      pattern.cutout_loops.end());
        }
    }
}

TEST(FlatPatternBends, BendEndReliefNotches) {
    DevelopPlate plate(FlangeDirection::Up, 2);
    plate.edge_flange("Front", {50, 0, 2}, 100, 10, FlangeRelief::FromSheet);
    plate.edge_flange("Right", {100, 25, 2}, 50, 10, FlangeRelief::FromSheet);
    const FlatPattern pattern = developed(plate);
    // Base, two tabs, then the notches: the corner both flanges share is cut once.
    ASSERT_EQ(pattern.loops.size(), 6u);
    // Two flanges have four ends, but (100, 0) belongs to both, leaving three notches. Their loops
    // follow the base (0) and the two tabs (1 and 2).
    EXPECT_EQ(pattern.cutout_loops, (std::vector<std::size_t>{3, 4, 5}));
    std::vector<Vec2> corners;
    for (std::size_t i = 3; i < 6; ++i) {
        const Box b = box_of(pattern.loops[i]);
        EXPECT_NEAR(b.x1 - b.x0, 2, 1e-9);
        EXPECT_NEAR(b.y1 - b.y0, 2, 1e-9);
        corners.push_back({b.x0, b.y0});
    }
    // Each notch is named by its lower left corner. All lie inside the panel: the one at the
    // corner (100, 0) covers 98 to 100 in x and 0 to 2 in y.
    EXPECT_EQ(sorted_points(corners), sorted_points({{0, 0}, {98, 0}, {98, 48}}));
}

TEST(FlatPatternBends, BendEndReliefSizes) {
    const std::string width = "total relief width must be less than bend edge length";
    const std::string depth = "relief depth must be less than inward panel extent";
    struct Case {
        std::string what;
        std::vector<std::string> edges;  // flanges in history order
        double w, d;
        std::string want;
    };
    // Limits are strict: on the 100 mm edge 50 + 50 is refused. For the 50 mm right edge, width 40
    // passes only because front has already cut the shared end, leaving 40 rather than 80. Depth
    // 60 suits left, with 100 of panel behind it, but not front with 50, unless both of front's
    // ends are already relieved and it cuts nothing. If either size is 0, the other is not tested,
    // even at 1000.
    const std::vector<Case> cases{
        {"two notches fill the edge", {"front"}, 50, 1, width},
        {"the shared end counts once", {"front", "right"}, 40, 1, "(developed)"},
        {"as deep as the panel", {"front"}, 1, 50, depth},
        {"just shallower than the panel", {"front"}, 1, 49.9, "(developed)"},
        {"one end still open", {"left", "front"}, 1, 60, depth},
        {"both ends relieved already", {"left", "right", "front"}, 1, 60, "(developed)"},
        {"no width, no notches", {"front"}, 0, 1000, "(developed)"},
        {"no depth, no notches", {"front"}, 1000, 0, "(developed)"},
    };
    for (const Case& c : cases) {
        DevelopPlate plate;
        plate.part.sheet_params->relief_width_mm = c.w;
        plate.part.sheet_params->relief_depth_mm = c.d;
        // Flanges are added in the order listed, and that order matters: the earlier flange cuts
        // the shared end, and the later one is then checked only for the ends still open.
        for (const std::string& edge : c.edges) {
            if (edge == "front") plate.edge_flange(edge, {50, 0, 2}, 100, 10, FlangeRelief::FromSheet);
            if (edge == "left") plate.edge_flange(edge, {0, 25, 2}, 50, 10, FlangeRelief::FromSheet);
            if (edge == "right") plate.edge_flange(edge, {100, 25, 2}, 50, 10, FlangeRelief::FromSheet);
        }
        EXPECT_EQ(refusal_of(plate), c.want) << c.what;
        // A successful development alone does not show that notches were left out, so the zero
        // sizes also check that there are no cutouts.
        if (c.want == "(developed)" && (c.w == 0 || c.d == 0)) {
            EXPECT_TRUE(plate.develop()->cutout_loops.empty());
        }
    }
}

// A sketched bend along x = 30 across the whole plate.
struct BendPlate : DevelopPlate {
    // The line is centred on y = 25, so length 50 runs from edge to edge of the plate and a
    // shorter length leaves both ends inside the panel. Unlike the flanges, the bend's record
    // names the bend itself as the feature it belongs to.
    explicit BendPlate(double length = 50, FlangeRelief relief = FlangeRelief::None, double sheet_relief = 0)
        : DevelopPlate(FlangeDirection::Up, sheet_relief) {
        const SketchId line =
            test::add_sketch_at(part, "BendLine", 2, {sketch::Line{{30, 25 - length / 2}, {30, 25 + length / 2}}});
        const FeatureId bend =
            add("Sketched-Bend1", SketchedBend{.sketch = line, .angle_deg = 90, .relief = relief, .options = {}});
        record(bend, {30, 25, 2}, length, Vec3{0, 1, 0}, kPi / 2, 1, bend);
    }
    // Reaches the bend through the last feature, so use it before adding any other feature to the
    // plate.
    SketchedBendOptions& options() { return std::get<SketchedBend>(part.features.back().def).options; }
};

TEST(FlatPatternBends, SketchedBendLineByPosition) {
    // The line's left normal is -x; the zone starts q from the line and the bend line lies half
    // an allowance into it.
    struct Case {
        JogPosition position;
        double x;
    };
    // The bend line is at x = 30 - q - kBA / 2. Here q is 0 for BendOutside, -kBA / 2 for
    // BendCenterline, -(R + T) = -3 for MaterialInside and -R = -1 for MaterialOutside.
    for (const Case& c :
         {Case{JogPosition::BendOutside, 30 - kBA / 2}, Case{JogPosition::BendCenterline, 30},
          Case{JogPosition::MaterialInside, 30 + 3 - kBA / 2}, Case{JogPosition::MaterialOutside, 30 + 1 - kBA / 2}}) {
        BendPlate plate;
        plate.options().position = c.position;
        const FlatPattern pattern = developed(plate);
        // A sketched bend folds the panel that is already there, so it adds a bend line but no tab
        // loop.
        ASSERT_EQ(pattern.loops.size(), 1u);  // no panel
        ASSERT_EQ(pattern.bend_lines.size(), 1u);
        expect_line(pattern.bend_lines[0], {c.x, 0}, {c.x, 50}, "position");
        EXPECT_FALSE(pattern.bend_lines[0].down);
    }
    BendPlate reversed;
    reversed.options().reverse_direction = true;
    EXPECT_TRUE(developed(reversed).bend_lines.at(0).down);
}

TEST(FlatPatternBends, SketchedBendReliefs) {
    const FlatPattern pattern = developed(BendPlate(50, FlangeRelief::FromSheet, 2));
    ASSERT_EQ(pattern.loops.size(), 3u);
    EXPECT_EQ(pattern.cutout_loops, (std::vector<std::size_t>{1, 2}));
    // The notches run 2 mm from the line at x = 30 towards -x, the side the bend zone is on, and
    // take their 2 mm width from inside the ends of the line.
    expect_box(pattern.loops[1], {28, 0, 30, 2}, "first end");
    expect_box(pattern.loops[2], {28, 48, 30, 50}, "second end");

    // Two notches of 2 use up the whole 4 mm line and are refused. With FlangeRelief::None the
    // same sheet sizes are not checked, and a sheet relief of 0 yields no notches even when relief
    // is asked for.
    EXPECT_EQ(refusal_of(BendPlate(4, FlangeRelief::FromSheet, 2)),
              "total relief width must be less than bend edge length");
    EXPECT_EQ(refusal_of(BendPlate(4, FlangeRelief::None, 2)), "(developed)");
    EXPECT_TRUE(developed(BendPlate(50, FlangeRelief::FromSheet, 0)).cutout_loops.empty());
}

TEST(FlatPatternBends, SketchedJogStretchesWhatCameBefore) {
    DevelopPlate plate;
    plate.edge_flange("Left", {0, 25, 2}, 50);
    plate.edge_flange("Right", {100, 25, 2}, 50);
    plate.edge_flange("Front", {50, 0, 2}, 100);
    const SketchId line = test::add_sketch_at(plate.part, "JogLine", 2, {sketch::Line{{0, 20}, {100, 20}}});
    const SketchedJog jog{.sketch = line,
                          .offset_mm = 10,
                          .offset_measure = JogOffsetMeasure::Outside,
                          .position = JogPosition::BendCenterline,
                          .angle_deg = 90,
                          .fix_projected_length = true};
    const FeatureId id = plate.add("Sketched-Jog1", jog);
    // The last argument numbers the jog's two bends, 0 and 1. With the three flanges recorded
    // first, these become bends[3] and bends[4], and the same positions hold for the bend lines.
    plate.record(id, {50, 20, 2}, 100, Vec3{1, 0, 0}, kPi / 2, 1, id, 0);
    plate.record(id, {50, 30, 2}, 100, Vec3{1, 0, 0}, kPi / 2, 1, id, 1);
    const FlatPattern pattern = developed(plate);
    ASSERT_EQ(pattern.bend_lines.size(), 5u);

    // What the jog itself develops to, from the same record.
    BendRecord driven = plate.part.bends[3];
    // The driven copy differs from the stored record only in its hint, moved from the top face to
    // z = 0, the bottom of the sheet band given below.
    driven.edge_ref.hint.point = {50, 20, 0};
    const auto flat = develop_jog(JogDevelopment{.document = plate.part,
                                                 .node = plate.part.features.back(),
                                                 .jog = jog,
                                                 .driven = driven,
                                                 .stored = plate.part.bends[3],
                                                 .base_frame = PlaneFrame{},
                                                 .band_bottom = 0,
                                                 .band_top = 2,
                                                 .bend_line_index = 3,
                                                 .resolver = document_plane_resolver()});
    // The stretch is dereferenced in the checks that follow, so the test must stop here if the jog
    // gave none.
    ASSERT_TRUE(flat && flat->stretch);
    const auto lines = jog_bend_lines(*flat, developed(DevelopPlate()).loops[0].points);
    ASSERT_TRUE(lines);
    // Exact comparison is meant: the pattern has to hold the very lines that the jog's own
    // functions return for the unfolded plate outline.
    EXPECT_EQ(pattern.bend_lines[3], (*lines)[0]);
    EXPECT_EQ(pattern.bend_lines[4], (*lines)[1]);

    // Lines and loops beyond the jog moved with it.
    DevelopPlate unjogged;
    // The same flanges in the same order, so that bend line i and loop i of the two patterns
    // belong to the same feature.
    unjogged.edge_flange("Left", {0, 25, 2}, 50);
    unjogged.edge_flange("Right", {100, 25, 2}, 50);
    unjogged.edge_flange("Front", {50, 0, 2}, 100);
    const FlatPattern before = developed(unjogged);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pattern.bend_lines[i].start, stretch_point_across_bend(*flat->stretch, before.bend_lines[i].start));
        EXPECT_EQ(pattern.bend_lines[i].end, stretch_point_across_bend(*flat->stretch, before.bend_lines[i].end));
    }
    // Guards the loop above, which would also pass if the stretch moved nothing. The left flange's
    // line runs from y = 0 to 50 and crosses the jog at y = 20, so at least one of its ends has to
    // move.
    EXPECT_NE(pattern.bend_lines[0], before.bend_lines[0]);
    ASSERT_EQ(pattern.loops.size(), before.loops.size());
    // Sorted points leave the starting vertex and direction of a loop free. Loop 0 is included, so
    // the base panel must be stretched along with the tabs.
    for (std::size_t i = 0; i < before.loops.size(); ++i)
        EXPECT_EQ(sorted_points(pattern.loops[i].points),
                  sorted_points(stretch_polyline_across_bend(*flat->stretch, before.loops[i]).points))
            << i;
}

TEST(FlatPatternBends, ActiveConfigurationSetsTheFlangeLength) {
    DevelopPlate plate;
    const FeatureId flange = plate.edge_flange("Edge-Flange1", {50, 0, 2}, 100);
    // The feature itself keeps its 10 mm length. The override counts only because its
    // configuration is made the active one on the next line, and it replaces the straight length
    // alone: the tab is 5 + kBA deep.
    plate.part.configurations["Short"].overrides[flange] = {param_override::EdgeFlangeLength{.value = 5}};
    plate.part.active_config = "Short";
    const FlatPattern pattern = developed(plate);
    ASSERT_EQ(pattern.loops.size(), 2u);
    expect_box(pattern.loops[1], {0, -(5 + kBA), 100, 0}, "overridden tab");
}

TEST(FlatPatternBends, MiterCornersMetTwiceAreReliefOnce) {
    // A second miter over the same corner, its chain run the other way.
    MiterPlate plate(FlangeRelief::FromSheet);
    MiterFlange again{.angle_deg = 90,
                      .length_mm = 10,
                      .relief = FlangeRelief::FromSheet,
                      .length_reference = FlangeLengthReference::StraightWall,
                      .position = EdgeFlangePosition::BendOutside};
    // Right then front meet at (100, 0), the corner the first miter already relieved as front then
    // right. The corner must be recognised by place and not by edge order, so the count stays at
    // the first miter's two holes.
    again.edges = {test::edge_hint(plate.base, {100, 25, 2}, 50), test::edge_hint(plate.base, {50, 0, 2}, 100)};
    const FeatureId id = plate.add("Miter-Flange2", again);
    plate.record(id, {100, 25, 2}, 50);
    plate.record(id, {50, 0, 2}, 100);
    const FlatPattern pattern = developed(plate);
    ASSERT_EQ(pattern.holes.size(), 2u);
    std::vector<Vec2> centres{pattern.holes[0].center, pattern.holes[1].center};
    EXPECT_EQ(sorted_points(centres), sorted_points({{100, 0}, {100, 50}}));
}

TEST(FlatPatternBends, ChainedTabsMustNotCoverTheBasePanel) {
    // A U-shaped base, its arms 20 wide; a 20 mm flange on the left arm's inner side and a flange
    // on that flange's tip. A long enough second flange reaches over the right arm in the flat.
    for (const auto& [length, want] :
         {std::pair{10.0, std::string("(developed)")},
          std::pair{50.0, std::string("flat pattern developed tabs overlap the base panel; shorten or reposition "
                                      "the chained flanges before exporting")}}) {
        // In the flat the first flange ends at x = 40 + kBA and the second at 40 + length + 2 kBA.
        // With length 10 that stays short of the right arm at x = 80; with length 50 it passes 90
        // and lies over the arm.
        DevelopPlate plate;
        sketch::Sketch u = sketch::new_sketch();
        sketch::entities_from_segments(
            u, {{0, 0}, {100, 0}, {100, 100}, {80, 100}, {80, 20}, {20, 20}, {20, 100}, {0, 100}, {0, 0}});
        // Only the outline inside the first stored sketch is replaced; its id stays, so the base
        // built on it becomes the U. The flanges are added afterwards because their edges lie on
        // the new outline.
        plate.part.sketches.begin()->second.sketch = std::move(u);
        const FeatureId parent = plate.edge_flange("Edge-Flange1", {20, 60, 2}, 80, 20);
        const FeatureId child = plate.add("Edge-Flange2", EdgeFlange{.edge = test::edge_hint(parent, {21, 60, 23}, 80),
                                                                     .angle_deg = 90,
                                                                     .length_mm = length,
                                                                     .position = EdgeFlangePosition::BendOutside,
                                                                     .relief = FlangeRelief::None});
        plate.record(child, {21, 60, 23}, 80, Vec3{0, 1, 0}, kPi / 2, 1, parent);
        EXPECT_EQ(refusal_of(plate), want) << length;
    }
}

}  // namespace
}  // namespace cad
