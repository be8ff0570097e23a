#include "sheet_metal/flat_pattern_cuts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "support/special_values.h"

// Covers the clearance of a base-panel cut from every bend: the footprint's outward and inward
// reach for edge flanges (90 and 45 degrees, relief clearance at the ends, a bend covering part
// of its edge), hems and jogs by the side their panel lies on, the size margin of a loop, the
// refusals and their order (every bend is checked even for a cut without loops); and the
// cut-out lists a developed cut adds: a cut group for a contour cut, hole records for circles.

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kNaN;

const FeatureId kBase = fixed_id<FeatureId>(1);
const FeatureId kBend = fixed_id<FeatureId>(2);
const FeatureId kCut = fixed_id<FeatureId>(9);

FlatLoop point_loop(Vec2 p) { return FlatLoop{.points = {p}, .closed = true}; }

FlatLoop square_at(Vec2 centre, double half) {
    return FlatLoop{.points = {centre + Vec2{-half, -half}, centre + Vec2{half, -half}, centre + Vec2{half, half},
                               centre + Vec2{-half, half}},
                    .closed = true};
}

// A 100 x 100 base panel, counter-clockwise, T = 2, R = 1; the bend stands on the edge y = 0
// from (0, 0) to (100, 0), so u runs along x and w = -y (outward is -y).
struct Part {
    Document doc;
    std::vector<Vec2> outline{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    BendRecord bend;
    FeatureNode cut{kCut, "Cut1", ExtrudeCut{}};
    HemJogSides sides;

    explicit Part(FeatureDef bend_feature, std::string name = "Flange1") {
        doc.sheet_params = SheetParams{.thickness_mm = 2,
                                       .bend_radius_mm = 1,
                                       .k_factor = 0.44,
                                       .relief = Relief::Rect,
                                       .relief_width_mm = 2,
                                       .relief_depth_mm = 1.5};
        doc.features.push_back(FeatureNode{kBase, "Base-Flange1", BaseFlange{}});
        doc.features.push_back(FeatureNode{kBend, std::move(name), std::move(bend_feature)});
        doc.features.push_back(cut);
        bend.feature = kBend;
        bend.edge_ref = GeometryRef{.owning_feature = kBase,
                                    .kind = TopoKind::Edge,
                                    .hint = TopoHint{.point = {50, 0, 0}, .direction = Vec3{1, 0, 0}, .measure = 100}};
        bend.angle = std::numbers::pi / 2;
        bend.radius = 1;
        bend.k_factor = 0.44;
    }

    std::expected<void, CadError> check(const std::vector<FlatLoop>& loops) const {
        return check_cut_clear_of_bends(doc, cut, std::span(&bend, 1), outline, loops, sides);
    }
    // Whether a loop passes; a refusal other than the footprint's own fails the test.
    bool clear(const FlatLoop& loop) const {
        auto result = check({loop});
        if (result) return true;
        EXPECT_NE(result.error().to_string().find("may intersect bend or wall"), std::string::npos)
            << result.error().to_string();
        return false;
    }
};

EdgeFlange flange(double angle_deg, FlangeRelief relief = FlangeRelief::None) {
    return EdgeFlange{.edge = {},
                      .angle_deg = angle_deg,
                      .length_mm = 20,
                      .position = EdgeFlangePosition::BendOutside,
                      .relief = relief,
                      .length_reference = FlangeLengthReference::StraightWall,
                      .options = {}};
}

TEST(CutClearOfBends, SquareFlangeFootprintReachesThreeEachWayAndPastBothEnds) {
    // cos 90 = 0: l = t = T + R = 3; u from -3 to 103.
    const Part part(flange(90));
    EXPECT_TRUE(part.clear(FlatLoop{circle_polygon({50, 10}, 1)}));  // w from -11 to -9
    EXPECT_FALSE(part.clear(FlatLoop{circle_polygon({50, 3}, 1)}));  // w from -4 to -2
    EXPECT_FALSE(part.clear(point_loop({50, -2.9})));                // outward, inside the wall's reach
    EXPECT_TRUE(part.clear(point_loop({50, -3.1})));
    EXPECT_TRUE(part.clear(point_loop({103.1, -1})));
    EXPECT_FALSE(part.clear(point_loop({102.9, -1})));
    EXPECT_TRUE(part.clear(point_loop({-3.1, 1})));
    EXPECT_FALSE(part.clear(point_loop({-2.9, 1})));
}

TEST(CutClearOfBends, LoopMarginGrowsWithTheLoop) {
    const Part part(flange(90));
    // A point keeps 1e-7; a 10 mm square keeps 0.01 x its diagonal (0.1414...) more.
    EXPECT_TRUE(part.clear(point_loop({50, 3.0000002})));
    EXPECT_FALSE(part.clear(point_loop({50, 3.00000005})));
    EXPECT_TRUE(part.clear(square_at({50, 8.15}, 5)));   // w_max = -3.15, margin 0.1414
    EXPECT_FALSE(part.clear(square_at({50, 8.13}, 5)));  // w_max = -3.13
}

TEST(CutClearOfBends, LeaningFlangeReachesWithItsWall) {
    // 45 degrees, wall 20: reach = cos 45 (20 + 1) + 2 + 1 = 17.849...
    const double reach = std::cos(std::numbers::pi / 4) * 21 + 3;
    Part part(flange(45));
    part.bend.angle = std::numbers::pi / 4;
    EXPECT_NEAR(reach, 17.8492424, 1e-6);
    EXPECT_FALSE(part.clear(point_loop({50, 17.8})));
    EXPECT_TRUE(part.clear(point_loop({50, 17.9})));
    EXPECT_FALSE(part.clear(point_loop({50, -17.8})));
    EXPECT_TRUE(part.clear(point_loop({50, -17.9})));
}

TEST(CutClearOfBends, FoldedFlatFlangeKeepsItsRoundAsReach) {
    // At 180 degrees |cos a| (Lw + R) + T + R = 24 already exceeds 2R + T; at a wall of 0.5 mm it
    // does not: reach = max(0.5 + 1 + 3, 4) = 4.5.
    EdgeFlange short_wall = flange(180);
    short_wall.length_mm = 0.5;
    Part part(short_wall);
    part.bend.angle = std::numbers::pi;
    EXPECT_FALSE(part.clear(point_loop({50, 4.4})));
    EXPECT_TRUE(part.clear(point_loop({50, 4.6})));
}

TEST(CutClearOfBends, ReliefFromSheetWidensTheEnds) {
    // H = max(2, 1.5) = 2: u up to 105.
    const Part part(flange(90, FlangeRelief::FromSheet));
    EXPECT_FALSE(part.clear(point_loop({104.9, -1})));
    EXPECT_TRUE(part.clear(point_loop({105.1, -1})));
}

TEST(CutClearOfBends, SetBackFlangesReachFurtherAndMiterReliefsCount) {
    // From a virtual sharp the bend sits back by (R + T) tan 45 = 3: l = t = 3 + 3 = 6. Material
    // Inside keeps its edge (no setback counted). A miter flange's relief from the sheet widens
    // its ends like an edge flange's.
    EdgeFlange sharp = flange(90);
    sharp.position = EdgeFlangePosition::BendFromVirtualSharp;
    const Part set_back(sharp);
    EXPECT_FALSE(set_back.clear(point_loop({50, 5.9})));
    EXPECT_TRUE(set_back.clear(point_loop({50, 6.1})));
    EdgeFlange inside = flange(90);
    inside.position = EdgeFlangePosition::MaterialInside;
    EXPECT_TRUE(Part(inside).clear(point_loop({50, 3.1})));

    const Part miter(MiterFlange{.edges = {}, .angle_deg = 90, .length_mm = 20, .relief = FlangeRelief::FromSheet});
    EXPECT_FALSE(miter.clear(point_loop({104.9, -1})));
    EXPECT_TRUE(miter.clear(point_loop({105.1, -1})));
    EXPECT_TRUE(miter.clear(point_loop({50, 3.1})));
}

TEST(CutClearOfBends, BendCoveringPartOfItsEdgeKeepsOnlyThatPart) {
    // A 40 mm bend centred on the edge: S = (30, 0), E = (70, 0).
    Part part(flange(90));
    part.bend.edge_ref.hint.measure = 40;
    EXPECT_TRUE(part.clear(point_loop({73.1, -1})));
    EXPECT_FALSE(part.clear(point_loop({72.9, -1})));
    EXPECT_TRUE(part.clear(point_loop({26.9, -1})));
    EXPECT_FALSE(part.clear(point_loop({27.1, -1})));
}

TEST(CutClearOfBends, ClockwiseOutlineTurnsTheNormal) {
    // The same panel run clockwise; the bend edge is found in either direction and the footprint
    // still reaches 3 mm into the panel (+y), not out of it.
    Part part(flange(90));
    part.outline = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    EXPECT_FALSE(part.clear(point_loop({50, 2.9})));
    EXPECT_TRUE(part.clear(point_loop({50, 3.1})));
}

TEST(CutClearOfBends, HemReachesOverThePanelByItsSide) {
    // Closed hem, leg 10, R = 0 (no setback, Bend Outside): l = T + R = 2, o = max(10, 2) = 10.
    const Hem hem{
        .edge = {}, .length_mm = 10, .gap_mm = 0, .hem_type = hem_type::Closed{}, .position = HemPosition::BendOutside};
    Part part(hem, "Hem1");
    part.bend.radius = 0;
    part.bend.angle = std::numbers::pi;
    const FlatLoop inside = point_loop({50, 5});      // w = -5
    const FlatLoop outside = point_loop({50, -2.1});  // beyond l = 2
    EXPECT_FALSE(part.clear(inside)) << "no side: the larger reach";
    EXPECT_TRUE(part.clear(outside));
    part.sides[kBend] = -1;  // leg over the base panel
    EXPECT_FALSE(part.clear(inside));
    EXPECT_TRUE(part.clear(point_loop({50, 10.1})));
    part.sides[kBend] = +1;  // leg outward
    EXPECT_TRUE(part.clear(inside));
    EXPECT_FALSE(part.clear(point_loop({50, 1.9})));
    EXPECT_TRUE(part.clear(outside));
}

TEST(CutClearOfBends, JogReachesOverThePanelByItsSide) {
    // Offset 5, length 10, R = 1, T = 2: l = 2R + T + 10 = 14; t = 14 without a side, R = 1 when
    // the jog's panel lies outward, T + 10 = 12 when it lies over the base.
    Part part(Jog{.edge = {}, .angle_deg = 90, .offset_mm = 5, .length_mm = 10}, "Jog1");
    EXPECT_FALSE(part.clear(point_loop({50, 13.9})));
    EXPECT_TRUE(part.clear(point_loop({50, 14.1})));
    EXPECT_FALSE(part.clear(point_loop({50, -13.9})));
    part.sides[kBend] = +1;
    EXPECT_TRUE(part.clear(point_loop({50, 1.1})));
    EXPECT_FALSE(part.clear(point_loop({50, 0.9})));
    part.sides[kBend] = -1;
    EXPECT_FALSE(part.clear(point_loop({50, 11.9})));
    EXPECT_TRUE(part.clear(point_loop({50, 12.1})));
}

TEST(CutClearOfBends, RefusalTexts) {
    struct Case {
        const char* what;
        FeatureDef feature;
        std::function<void(Part&)> change;
        std::vector<FlatLoop> loops;
        const char* text;
    };
    const std::vector<FlatLoop> far{point_loop({50, 50})};
    const Case cases[] = {
        {"the loop reaches the footprint",
         flange(90),
         nullptr,
         {point_loop({50, 1})},
         "flat pattern cut 'Cut1' may intersect bend or wall 'Flange1'; bend-aware cut mapping is not supported"},
        {"a sketched bend", SketchedBend{}, nullptr, far,
         "flat pattern cut 'Cut1' with 'Flange1' requires bend-aware cut mapping"},
        {"a sketched jog", SketchedJog{}, nullptr, far,
         "flat pattern cut 'Cut1' with 'Flange1' requires bend-aware cut mapping"},
        {"a flange without length",
         EdgeFlange{.edge = {}, .angle_deg = 90, .length_mm = 0, .position = EdgeFlangePosition::BendOutside}, nullptr,
         far, "flat pattern Edge Flange length must be finite and positive"},
        {"a hem without leg", Hem{.edge = {}, .length_mm = 0, .gap_mm = 0, .hem_type = hem_type::Closed{}}, nullptr,
         far, "flat pattern hem 'Flange1': hem length must be greater than zero"},
        {"a jog with a negative offset", Jog{.edge = {}, .angle_deg = 90, .offset_mm = -1, .length_mm = 10}, nullptr,
         far, "flat pattern cut/bend envelope is invalid"},
        {"a jog without length", Jog{.edge = {}, .angle_deg = 90, .offset_mm = 5, .length_mm = 0}, nullptr, far,
         "flat pattern cut/bend envelope is invalid"},
        {"a bend radius that is not a number", flange(90), [](Part& p) { p.bend.radius = kNaN; }, far,
         "flat pattern cut/bend envelope is invalid"},
        {"a hint off the outline", flange(90),
         [](Part& p) {
             p.bend.edge_ref.hint.point = {50, 1, 0};
         },
         far, "flat pattern bend edge is unresolved"},
        {"a point that is not a number",
         flange(90),
         nullptr,
         {FlatLoop{.points = {{50, 50}, {kNaN, 50}}}},
         "flat pattern cut contains nonfinite points"},
        {"a loop without points", flange(90), nullptr, {FlatLoop{}}, "flat pattern cut bounds overflow"},
        {"a loop too large to measure",
         flange(90),
         nullptr,
         {FlatLoop{.points = {{-1e308, 50}, {1e308, 50}, {1e308, 60}}}},
         "flat pattern cut bounds overflow"},
    };
    for (const Case& c : cases) {
        Part part(c.feature);
        if (c.change) c.change(part);
        auto result = part.check(c.loops);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().to_string(), c.text) << c.what;
        EXPECT_EQ(result.error().kind(), CadError::Kind::Other) << c.what;
    }
}

TEST(CutClearOfBends, LocalCoordinatesThatOverflowAreRefused) {
    // A diagonal bend edge: u and w add two products each, and 1.7e308 along both axes overflows.
    Part part(flange(90));
    part.outline = {{0, 0}, {10, 10}, {0, 20}, {-10, 10}};
    part.bend.edge_ref.hint = TopoHint{.point = {5, 5, 0}, .direction = std::nullopt, .measure = std::sqrt(200.0)};
    auto result = part.check({point_loop({1.7e308, 1.7e308})});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "flat pattern cut projection overflowed");
}

TEST(CutClearOfBends, EveryBendIsCheckedEvenWithoutLoops) {
    Part part(flange(90));
    EXPECT_TRUE(part.check({}));
    // A second bend of a kind that needs bend-aware mapping refuses the cut before any loop is looked
    // at, and after a first bend that the loop would have passed.
    const FeatureId second = fixed_id<FeatureId>(3);
    part.doc.features.push_back(FeatureNode{second, "Bend2", SketchedBend{}});
    BendRecord other = part.bend;
    other.feature = second;
    const std::vector<BendRecord> bends{part.bend, other};
    for (const std::vector<FlatLoop>& loops : {std::vector<FlatLoop>{}, std::vector<FlatLoop>{point_loop({50, 1})}}) {
        auto result = check_cut_clear_of_bends(part.doc, part.cut, bends, part.outline, loops, part.sides);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().to_string(),
                  loops.empty()
                      ? "flat pattern cut 'Cut1' with 'Bend2' requires bend-aware cut mapping"
                      : "flat pattern cut 'Cut1' may intersect bend or wall 'Flange1'; bend-aware cut mapping is not "
                        "supported");
    }
}

// ---- cut-out lists -----------------------------------------------------------------------------

struct Lists {
    std::vector<FlatLoop> loops{square_at({0, 0}, 50), square_at({0, 0}, 1)};
    std::vector<std::size_t> cutout_loops{1};
    std::vector<std::vector<std::size_t>> cut_groups{{1}};
    std::vector<FlatHole> holes;

    std::expected<void, CadError> append(DevelopedCut cut) {
        return append_cut_profile(loops, cutout_loops, cut_groups, holes, std::move(cut));
    }
};

TEST(AppendCutProfile, ContourCutAddsOneGroupOfItsLoops) {
    Lists lists;
    const FlatLoop a = square_at({10, 10}, 2);
    const FlatLoop b = square_at({10, 10}, 1);
    ASSERT_TRUE(lists.append(DevelopedCut{.loops = {a, b}, .circles = {}}));
    ASSERT_EQ(lists.loops.size(), 4u);
    EXPECT_EQ(lists.loops[2], a);
    EXPECT_EQ(lists.loops[3], b);
    EXPECT_EQ(lists.cutout_loops, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(lists.cut_groups, (std::vector<std::vector<std::size_t>>{{1}, {2, 3}}));
    EXPECT_TRUE(lists.holes.empty());
}

TEST(AppendCutProfile, CirclesBecomeHolesOnTheirLoopsWithoutAGroup) {
    Lists lists;
    const DevelopedCut cut{.loops = {circle_polygon({5, 5}, 1), circle_polygon({20, 5}, 1.5)},
                           .circles = {{{5, 5}, 1}, {{20, 5}, 1.5}}};
    ASSERT_TRUE(lists.append(cut));
    EXPECT_EQ(lists.cutout_loops, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(lists.cut_groups, (std::vector<std::vector<std::size_t>>{{1}}));
    EXPECT_EQ(lists.holes, (std::vector<FlatHole>{{{5, 5}, 2, 1}, {{20, 5}, 3, 1.5}}));
}

TEST(AppendCutProfile, CutWithoutLoopsAppendsNothing) {
    Lists lists;
    const Lists before = lists;
    auto result = lists.append(DevelopedCut{.loops = {}, .circles = {{{5, 5}, 1}}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "flat pattern cut sketch has no closed contour");
    EXPECT_EQ(lists.loops, before.loops);
    EXPECT_EQ(lists.cutout_loops, before.cutout_loops);
    EXPECT_EQ(lists.cut_groups, before.cut_groups);
    EXPECT_TRUE(lists.holes.empty());
}

}  // namespace
}  // namespace cad
