/*
 * Drives the development of cuts on a bent wall through one small part and compares mapped loops,
 * circle records or the refusal text. WallPart builds a document, a sketch, the bend records and
 * the wall's frame so that they agree; a test draws contours on it, may break one thing, and then
 * asks for the development. The bend records exist twice, in the document and in the list handed
 * over, and so does the cut, so a change has to reach the right copy. The lower-level mappings and
 * rules also have tests that call them directly with frames and loops written out by hand.
 */
#include "sheet_metal/flat_pattern_wall_cuts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "sketch/builders.h"
#include "support/special_values.h"

// Covers the cuts made on a bent wall: the Through All direction rule; a flange-wall cut's
// preconditions in order (one table of texts); its three accepted ways with their mapped
// coordinates and vertex counts (on the wall at 90 and 45 degrees, with hole and circle records;
// a Through All cut across a 45 degree bend with the bend zone's quarter lines; a blind cut as one
// band through a 90 degree bend) and the refusals of each way; the extreme points of circles and
// arcs; and the folded-wall point mapping of hem and jog cuts.

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kNaN;
// Both the cosine and the sine of 45 degrees, so it serves for either component of a wall
// direction at that angle.
const double kC = std::sqrt(0.5);

// The three features that WallPart puts in its history. The precondition cases use ids 5 to 8 for
// features foreign to it, so an id added here should stay clear of them.
const FeatureId kBase = fixed_id<FeatureId>(1);
const FeatureId kFlange = fixed_id<FeatureId>(2);
const FeatureId kCut = fixed_id<FeatureId>(3);

// Compares in order, so the winding and the starting point count. The size check has to come first
// because the loop indexes both lists by the wanted size. A failed ASSERT leaves this helper but
// not the test that called it.
void expect_points(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what = "") {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i][0], want[i][0], 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i][1], want[i][1], 1e-9) << what << " point " << i;
    }
}

// The same closed loop, starting anywhere.
void expect_cyclic(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    std::size_t start = 0;
    // Looks for the first wanted point within 1e-9 in both coordinates and takes the earliest
    // match, so the wanted loop should begin at a point that occurs once.
    while (start < got.size() &&
           !(std::abs(got[start][0] - want[0][0]) < 1e-9 && std::abs(got[start][1] - want[0][1]) < 1e-9)) {
        ++start;
    }
    ASSERT_LT(start, got.size()) << "first point not found";
    std::vector<Vec2> rotated(got.begin() + static_cast<std::ptrdiff_t>(start), got.end());
    rotated.insert(rotated.end(), got.begin(), got.begin() + static_cast<std::ptrdiff_t>(start));
    expect_points(rotated, want);
}

// ---- Through All direction ---------------------------------------------------------------------

TEST(ThroughAllDirection, OnlyOneWayCutsAreHeldToTheSheetTheyEnter) {
    // The sheet lies from 0 to 2 along +z; the sketch plane's normal is +z.
    const PlaneFrame plane{};
    // `position` is the height of the sketch plane measured along `material`, on the same scale as
    // the sheet's limits 0 and 2. In the row with the material turned over, a cut along +z from
    // position 2 therefore leads towards 0, through the sheet.
    struct Case {
        const char* what;
        FeatureDef def;
        Vec3 material;
        double position;
        bool passes;
    };
    // Without `reverse` the cut runs along the plane's normal. From height 0 it enters the sheet,
    // and reversed it has to start from height 2. A start 1e-5 inside the sheet is already
    // refused, while 1e-6 still passes as lying on the face.
    const ExtrudeCut one_way{.end = extrude_end::ThroughAllOneWay{}};
    ExtrudeCut reversed = one_way;
    reversed.reverse = true;
    const Case cases[] = {
        {"one way from the lower face into the sheet", one_way, {0, 0, 1}, 0, true},
        {"one way from just inside the tolerance", one_way, {0, 0, 1}, 1e-6, true},
        {"one way from inside the sheet", one_way, {0, 0, 1}, 1e-5, false},
        {"one way from below the sheet", one_way, {0, 0, 1}, -5, true},
        {"reversed one way from the lower face, away from the sheet", reversed, {0, 0, 1}, 0, false},
        {"reversed one way from the upper face", reversed, {0, 0, 1}, 2, true},
        {"one way with the material turned over", one_way, {0, 0, -1}, 2, true},
        {"one way along the sheet", one_way, {1, 0, 0}, 0, false},
        {"one way nearly along the sheet", one_way, {1, 0, 1e-10}, -5, false},
        {"both ways, anywhere", ExtrudeCut{.end = extrude_end::ThroughAll{}}, {1, 0, 0}, 1, true},
        {"blind, not tested", ExtrudeCut{.end = extrude_end::Blind{}}, {1, 0, 0}, 1, true},
        {"a hole, not tested", Hole{.kind = hole_kind::Through{.diameter = 2}}, {1, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        const FeatureNode cut{kCut, "Cut1", c.def};
        auto result = check_through_all_direction(cut, plane, c.material, c.position, 0, 2);
        EXPECT_EQ(result.has_value(), c.passes) << c.what;
        // An unexpected refusal has been reported by the line above, and an unexpected pass has no
        // error to read, so the text is compared just for refusals that were wanted.
        if (!result && !c.passes) {
            EXPECT_EQ(result.error().to_string(),
                      "flat pattern not supported: Through All cut 'Cut1' does not pass through the sheet it is "
                      "sketched on; reverse its direction or use Through All - Both");
        }
    }
}

// ---- flange-wall cuts --------------------------------------------------------------------------

// A 100 x 100 base panel (Up, T = 2) with one edge flange on its edge y = 0, R = 1, K = 0.5, a
// fixed bend allowance of 3, BendOutside (no setback), a 20 mm straight wall. The bend axis is
// A0 = (50, 0, 3); up the wall D = (0, -cos a, sin a); across it Mw = W = (0, -sin a, -cos a).
// The cut sketch lies on a wall face (Mw offset 1 or 3 from A0) with x along the edge and y up
// the wall, so a sketch point (x, y) has along = x and across = y, and a wall point develops to
// (x, -(y + 3)).
struct WallPart {
    Document doc;
    SketchNode sketch;
    // The flanged edge is the first side, y = 0, with the panel at positive y. Developed wall
    // points therefore have negative y, and points cut into the base have positive y.
    std::vector<Vec2> outline{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<BendRecord> bends;  // as the development passes them: hints flat
    PlaneFrame base{};
    PlaneFrame cut_frame;
    // Up puts the sheet between z = 0 and z = 2, which makes z = 2 the face that the flange's edge
    // must lie on.
    FlangeDirection direction = FlangeDirection::Up;
    bool hole_mode = false;
    // A radius, not a diameter: the 4 mm hole is run with 2 here.
    double hole_size = 0;
    std::uint8_t circles = 0;

    // `face_offset` is the distance of the sketch face from the bend axis: 3 is R + T, the outer
    // wall face, and 1 is R, the inner one.
    WallPart(double angle_deg, FlangeRelief relief, FeatureDef cut_def, double face_offset = 3) {
        doc.sheet_params = SheetParams{.thickness_mm = 2,
                                       .bend_radius_mm = 1,
                                       .k_factor = 0.5,
                                       .relief = Relief::Rect,
                                       .relief_width_mm = 2,
                                       .relief_depth_mm = 1.5};
        // The flange and its bend record share this reference, and the development compares the
        // two. The hint lies on the top face z = 2, halfway along the edge, and the measure 100 is
        // the edge's length.
        const GeometryRef edge{.owning_feature = kBase,
                               .kind = TopoKind::Edge,
                               .hint = TopoHint{.point = {50, 0, 2}, .direction = Vec3{1, 0, 0}, .measure = 100}};
        // The cases reach the history by index, so the order is fixed: 0 is the base, 1 the flange
        // and 2 the cut.
        doc.features.push_back(FeatureNode{kBase, "Base-Flange1", BaseFlange{}});
        // StraightWall makes the 20 mm the straight part alone, so the tip is at sketch y = 20
        // whatever the angle.
        doc.features.push_back(FeatureNode{kFlange, "Edge-Flange1",
                                           EdgeFlange{.edge = edge,
                                                      .angle_deg = angle_deg,
                                                      .length_mm = 20,
                                                      .position = EdgeFlangePosition::BendOutside,
                                                      .relief = relief,
                                                      .length_reference = FlangeLengthReference::StraightWall,
                                                      .options = {}}});
        cut_node = FeatureNode{kCut, "Cut-Extrude1", std::move(cut_def)};
        doc.features.push_back(cut_node);
        const double a = angle_deg * std::numbers::pi / 180;
        // The override keeps the bend zone 3 mm wide at each angle. Left to the formula, 90
        // degrees would give pi/2 x (1 + 0.5 x 2), about 3.14, and the expected coordinates would
        // change with the angle.
        doc.bends.push_back(BendRecord{.feature = kFlange,
                                       .edge_ref = edge,
                                       .angle = a,
                                       .radius = 1,
                                       .k_factor = 0.5,
                                       .allowance_override_mm = 3.0});
        // Taken after the record is in the document, and then flattened to z = 0 in this copy
        // alone. The stored record keeps z = 2, which is what the flange's own hint is matched
        // against.
        bends = doc.bends;
        bends[0].edge_ref.hint.point = {50, 0, 0};

        // Unit vectors at right angles to one another for any angle: at 90 degrees they are (0, 0,
        // 1) and (0, -1, 0), at 45 degrees (0, -c, c) and (0, -c, -c) with c = 0.707.
        const Vec3 up{0, -std::cos(a), std::sin(a)};
        const Vec3 across{0, -std::sin(a), -std::cos(a)};
        // Taking 50 off x moves the origin from the middle of the edge to its start, so that
        // sketch x is the distance along it. At 90 degrees with offset 3 the origin is (0, -3, 3),
        // so sketch y = 0 lies at the height of the bend axis.
        cut_frame = PlaneFrame{
            .origin = Vec3{50, 0, 3} + across * face_offset - Vec3{50, 0, 0}, .x_axis = {1, 0, 0}, .y_axis = up};
        sketch = SketchNode{
            .name = "Sketch2",
            .sketch = sketch::new_sketch(),
            .plane = plane_ref::Face{GeometryRef{.owning_feature = kFlange, .kind = TopoKind::Face, .hint = {}}},
            .visible = false};
    }

    // The cut as the development is handed it; the history holds a copy.
    FeatureNode cut_node;
    // Changes both copies of the cut, so that the definition handed over and the one in the
    // history agree.
    void set_cut(FeatureDef def) {
        cut_node.def = def;
        for (FeatureNode& node : doc.features) {
            if (node.id == kCut) node.def = def;
        }
    }
    // Closes the contour by repeating its first point, so `points` must hold at least one. Calling
    // it again adds a second contour to the same sketch.
    void polygon(std::vector<Vec2> points) {
        points.push_back(points.front());
        sketch::entities_from_segments(sketch.sketch, points);
    }
    void circle(Vec2 centre, double radius) {
        // Ids in creation order, so that the sketch lists the circles in that order.
        sketch.sketch.entities.emplace(fixed_id<SketchEntityId>(1, ++circles),
                                       sketch::Entity{.geo = sketch::Circle{.center = centre, .radius = radius}});
    }

    // Reads the members at the time of the call, so changes must be made before it. The area 10000
    // is written out for the 100 x 100 outline and has to follow if `outline` changes.
    std::expected<DevelopedCut, CadError> develop() const {
        return develop_flange_wall_cut(FlangeWallCutRequest{.hole_mode = hole_mode,
                                                            .hole_size_mm = hole_size,
                                                            .document = doc,
                                                            .cut = cut_node,
                                                            .sketch = sketch,
                                                            .outline = outline,
                                                            .bends = bends,
                                                            .cut_frame = cut_frame,
                                                            .base_frame = base,
                                                            .outline_area = 10000,
                                                            .selected_contours = std::nullopt,
                                                            .base_direction = direction});
    }
    // Puts success and the error text in one string, so a table can hold both outcomes in one
    // column.
    std::string refusal() const {
        auto result = develop();
        return result ? std::string("accepted") : result.error().to_string();
    }
};

// Cuts both ways, so the direction rule has nothing to refuse and the tests using it need not care
// which way the sketch normal points.
const ExtrudeCut kThroughAll{.end = extrude_end::ThroughAll{}};

TEST(FlangeWallCut, CutOnTheWallMapsEveryPoint) {
    // 90 and 45 degrees alike: the rectangle x 40..60, y 5..10 develops to x 40..60, y -8..-13.
    for (const double angle : {90.0, 45.0}) {
        // One expected loop serves both angles because the sketch axes turn with the wall and the
        // allowance stays 3.
        WallPart part(angle, FlangeRelief::FromSheet, kThroughAll);
        part.polygon({{40, 5}, {60, 5}, {60, 10}, {40, 10}});
        auto cut = part.develop();
        ASSERT_TRUE(cut) << angle << ": " << cut.error().to_string();
        ASSERT_EQ(cut->loops.size(), 1u);
        EXPECT_TRUE(cut->loops[0].closed);
        expect_cyclic(cut->loops[0].points, {{40, -8}, {60, -8}, {60, -13}, {40, -13}});
        EXPECT_TRUE(cut->circles.empty());
    }
}

TEST(FlangeWallCut, WallCutKeepsClearOfEndsBendZoneAndTip) {
    // FromSheet relief 2 x 1.5: 2 from the bend ends and the tip (20 - 2 = 18), T + 1e-7 from the
    // bend zone; the comparisons are strict on the accepted side.
    struct Case {
        std::vector<Vec2> rectangle;
        FlangeRelief relief;
        bool accepted;
    };
    // Three of the refused rectangles touch a limit exactly: 2 at the left end, 100 - 2 = 98 at
    // the right and 20 - 2 = 18 at the tip. Without relief the end margin shrinks to 1e-7, so
    // 0.001 passes, while the bend zone still keeps T + 1e-7, so the lower edge stays at 2.001.
    const Case cases[] = {
        {{{2.001, 5}, {10, 5}, {10, 10}, {2.001, 10}}, FlangeRelief::FromSheet, true},
        {{{2, 5}, {10, 5}, {10, 10}, {2, 10}}, FlangeRelief::FromSheet, false},
        {{{90, 5}, {98, 5}, {98, 10}, {90, 10}}, FlangeRelief::FromSheet, false},
        {{{40, 5}, {60, 5}, {60, 17.999}, {40, 17.999}}, FlangeRelief::FromSheet, true},
        {{{40, 5}, {60, 5}, {60, 18}, {40, 18}}, FlangeRelief::FromSheet, false},
        {{{0.001, 5}, {10, 5}, {10, 10}, {0.001, 10}}, FlangeRelief::None, true},
        {{{40, 2.001}, {60, 2.001}, {60, 10}, {40, 10}}, FlangeRelief::None, true},
    };
    for (const Case& c : cases) {
        WallPart part(90, c.relief, kThroughAll);
        part.polygon(c.rectangle);
        EXPECT_EQ(part.refusal(), c.accepted ? "accepted"
                                             : "flat pattern flange-wall cut crosses a tangent, end, tip, or relief "
                                               "clearance")
            << c.rectangle[0][0] << ", " << c.rectangle[2][1];
    }
}

TEST(FlangeWallCut, HolesAndSeparateCirclesKeepTheirCircles) {
    {
        WallPart part(90, FlangeRelief::FromSheet, Hole{.kind = hole_kind::Through{.diameter = 4}});
        part.hole_mode = true;
        part.hole_size = 2;
        part.circle({30, 10}, 0.5);  // a hole centre; the hole takes the hole's own size
        part.circle({70, 10}, 0.5);
        auto cut = part.develop();
        ASSERT_TRUE(cut) << cut.error().to_string();
        ASSERT_EQ(cut->loops.size(), 2u);
        // A circle is cut as a polygon of 64 points; its exact centre and radius travel beside it
        // in `circles`.
        EXPECT_EQ(cut->loops[0].points.size(), 64u);
        ASSERT_EQ(cut->circles.size(), 2u);
        const std::vector<Vec2> centres{cut->circles[0].center, cut->circles[1].center};
        expect_points(centres, {{30, -13}, {70, -13}});
        EXPECT_EQ(cut->circles[0].radius, 2);
        EXPECT_NEAR(cut->loops[0].points[0][0], 32, 1e-9);  // the hole's point at angle 0
        EXPECT_NEAR(cut->loops[0].points[0][1], -13, 1e-9);
    }
    // Circle records survive when the contours are circles that stay apart. Touching ones, with
    // centres 4 apart and radii 2 + 2, and a circle with a rectangle elsewhere give none, though
    // the cut itself is still accepted.
    struct Case {
        const char* what;
        std::vector<std::pair<Vec2, double>> circles;
        bool with_rectangle;
        std::size_t circle_count;
    };
    const Case cases[] = {
        {"two separate circles", {{{30, 10}, 2}, {{70, 10}, 3}}, false, 2},
        {"two touching circles", {{{30, 10}, 2}, {{34, 10}, 2}}, false, 0},
        {"a circle beside a rectangle", {{{30, 10}, 2}}, true, 0},
    };
    for (const Case& c : cases) {
        WallPart part(90, FlangeRelief::FromSheet, kThroughAll);
        for (const auto& [centre, radius] : c.circles) part.circle(centre, radius);
        if (c.with_rectangle) part.polygon({{50, 5}, {60, 5}, {60, 10}, {50, 10}});
        auto cut = part.develop();
        ASSERT_TRUE(cut) << c.what << ": " << cut.error().to_string();
        EXPECT_EQ(cut->circles.size(), c.circle_count) << c.what;
        if (c.circle_count == 2) {
            EXPECT_NEAR(cut->circles[1].center[0], 70, 1e-9);
            EXPECT_NEAR(cut->circles[1].center[1], -13, 1e-9);
            EXPECT_EQ(cut->circles[1].radius, 3);
        }
    }
}

TEST(FlangeWallCut, CircleIsTestedAtItsExtremePointsNotOnlyItsPolygon) {
    // The sketch axes turned 30 degrees against the edge: the circle's polygon points miss the
    // direction along the edge, its extreme point does not. Centre along = 7, radius 5: the
    // extreme point reaches along 2 (the relief clearance), the nearest polygon point 2.0027.
    for (const double radius : {4.99, 5.0}) {
        // The polygon's points are 360/64 = 5.625 degrees apart, and the direction towards the
        // bend's end lies at 150 degrees in the sketch, a third of a step from the nearest one.
        // That point reaches 5 x cos(1.875 degrees) = 4.9973, hence the 2.0027. With radius 4.99
        // the extreme point stays at 2.01 and passes; with 5 it touches 2 and is refused.
        WallPart part(90, FlangeRelief::FromSheet, kThroughAll);
        const double c30 = std::cos(std::numbers::pi / 6);
        const double s30 = std::sin(std::numbers::pi / 6);
        // Both axes stay in the wall's plane, so the turn moves the polygon's points without
        // taking the sketch off its support.
        part.cut_frame.x_axis = Vec3{c30, 0, s30};
        part.cut_frame.y_axis = Vec3{-s30, 0, c30};
        // Sketch coordinates of the model point along 7, across 10.
        const Vec2 centre{7 * c30 + 10 * s30, -7 * s30 + 10 * c30};
        part.circle(centre, radius);
        EXPECT_EQ(part.refusal(), radius < 5 ? "accepted"
                                             : "flat pattern flange-wall cut crosses a tangent, end, tip, or relief "
                                               "clearance");
    }
}

TEST(FlangeWallCut, LeaningInwardWallRefusesCutsThatAlsoPierceTheBase) {
    // At 135 degrees the wall leans back over the base: a line through the wall across its
    // thickness meets the base panel's faces inside the panel. At 45 and 90 degrees it never does.
    WallPart part(135, FlangeRelief::FromSheet, kThroughAll);
    // Followed through the wall's thickness, a point y up the wall meets the base's top face y x
    // sqrt 2 + 1 inside the edge: about 8.1 for y = 5 and 15.1 for y = 10, both within the 100 mm
    // panel.
    part.polygon({{40, 5}, {60, 5}, {60, 10}, {40, 10}});
    EXPECT_EQ(part.refusal(), "flat pattern flange-wall cut through the leaning wall also pierces the base panel");
}

TEST(FlangeWallCut, ThroughCutAcrossA45DegreeBendAddsTheBendZonesQuarterLines) {
    // Relief None: m_end = 1e-7. Base points develop to w' = (w - neutral)/cos', neutral =
    // -(R + K T) cos 45 = -2c, cos' = c: y = -5 gives -5 sqrt 2 + 2. Wall points y + 3. Each
    // crossing edge gets the five quarter lines 0, 0.75, ... 3: 4 + 2 x 5 = 14 vertices.
    WallPart part(45, FlangeRelief::None, kThroughAll);
    part.polygon({{40, -5}, {60, -5}, {60, 10}, {40, 10}});
    auto cut = part.develop();
    ASSERT_TRUE(cut) << cut.error().to_string();
    ASSERT_EQ(cut->loops.size(), 1u);
    EXPECT_TRUE(cut->circles.empty());
    // The developed base position with its sign turned over, about 5.07: the line through the
    // sheet from sketch y = -5 meets the base's neutral layer, at z = 1, that far inside the edge.
    const double b = 5 * std::sqrt(2.0) - 2;
    expect_cyclic(cut->loops[0].points, {{40, b},
                                         {60, b},
                                         {60, 0},
                                         {60, -0.75},
                                         {60, -1.5},
                                         {60, -2.25},
                                         {60, -3},
                                         {60, -13},
                                         {40, -13},
                                         {40, -3},
                                         {40, -2.25},
                                         {40, -1.5},
                                         {40, -0.75},
                                         {40, 0}});
}

TEST(FlangeWallCut, ThroughCutAcrossTheBendRefusals) {
    struct Case {
        const char* what;
        double angle;
        std::vector<Vec2> polygon;
        std::optional<std::pair<Vec2, double>> circle;
        const char* text;
    };
    // Powers of two add to 60 without rounding, so the two corners are off by exactly these
    // amounts and sit on either side of the 1e-6 limit.
    const double x_ok = 60 + std::ldexp(1.0, -20);   // 0.95e-6 off square
    const double x_bad = 60 + std::ldexp(1.0, -19);  // 1.9e-6 off square
    // At 90 degrees the cut runs parallel to the base panel, and cos 90 = 0 leaves no way to place
    // a base point by division. That row therefore expects the clearance text of a cut on the wall
    // and not a bend-crossing text.
    const Case cases[] = {
        {"crossing edge off square within 1e-6", 45, {{40, -5}, {60, -5}, {x_ok, 10}, {40, 10}}, {}, "accepted"},
        {"crossing edge off square",
         45,
         {{40, -5}, {60, -5}, {x_bad, 10}, {40, 10}},
         {},
         "flat pattern bend-crossing cut has an oblique edge across the bend; only edges perpendicular to the bend "
         "line may cross it"},
        {"a square flange",
         90,
         {{40, -5}, {60, -5}, {60, 10}, {40, 10}},
         {},
         "flat pattern flange-wall cut crosses a tangent, end, tip, or relief clearance"},
        {"a circle reaching into the bend",
         45,
         {},
         std::pair{Vec2{50, 3}, 2.0},
         "flat pattern bend-crossing cut supports only straight line contours"},
        {"a vertex in the bend zone",
         45,
         {{40, -5}, {60, -5}, {60, 10}, {50, 1}, {40, 10}},
         {},
         "flat pattern bend-crossing cut has a vertex or an edge parallel to the bend line inside the bend zone"},
        {"a base vertex past the bend's end",
         45,
         {{-1, -5}, {60, -5}, {60, 10}, {40, 10}},
         {},
         "flat pattern bend-crossing cut crosses a bend end or relief clearance"},
        {"a wall vertex at the tip",
         45,
         {{40, -5}, {60, -5}, {60, 20}, {40, 20}},
         {},
         "flat pattern bend-crossing cut crosses the flange tip"},
    };
    for (const Case& c : cases) {
        WallPart part(c.angle, FlangeRelief::None, kThroughAll);
        // A row fills either `polygon` or `circle`, and polygon() must not be given an empty list.
        if (!c.polygon.empty()) part.polygon(c.polygon);
        if (c.circle) part.circle(c.circle->first, c.circle->second);
        EXPECT_EQ(part.refusal(), c.text) << c.what;
    }
}

// The 90 degree wall of WallPart as the development frames it, for the crossing ways called
// directly: sketch on the outer face y = -3, x along the edge, y up.
FlangeWallFrame square_frame() {
    FlangeWallFrame f;
    // The origin is at z = 0 here and not at the height of the bend axis as in WallPart, so sketch
    // y is the height itself. The band that WallPart draws from y = -4 to 10 runs from -1 to 13 in
    // this frame.
    f.sketch = PlaneFrame{.origin = {0, -3, 0}, .x_axis = {1, 0, 0}, .y_axis = {0, 0, 1}};
    f.base = PlaneFrame{};
    f.edge_start = {0, 0};
    f.edge_dir = {1, 0};
    f.edge_out = {0, -1};
    f.edge_length = 100;
    f.out = {0, -1, 0};
    f.material = {0, 0, 1};
    // The axis lies one radius above the edge's hint point: z = 2 + 1 = 3. A test that changes
    // `radius` has to move `bend_axis` along with it.
    f.hint_point = {50, 0, 2};
    f.bend_axis = {50, 0, 3};
    f.bend_start = {50, 0, 2};
    f.flat_corner = {0, 0};
    f.up = {0, 0, 1};
    f.wall_across = {0, -1, 0};
    f.along = {1, 0, 0};
    f.wall_normal = {0, -1, 0};
    f.thickness = 2;
    f.radius = 1;
    f.k_factor = 0.5;
    f.bend_allowance = 3;
    f.wall_length = 20;
    // The margins of a flange without relief: next to nothing at the bend's ends, and the
    // thickness plus 1e-7 above the bend zone.
    f.end_margin = 1e-7;
    f.wall_margin = 2 + 1e-7;
    return f;
}

TEST(FlangeWallCut, AllowanceOfZeroLeavesOneQuarterLinePerCrossing) {
    // A 45 degree frame with BA = 0: the five stations coincide and one remains per crossing edge.
    FlangeWallFrame f = square_frame();
    // Leaning the wall takes all of these together: the directions up and across it, the sketch's
    // y axis, and the sketch's origin on the outer face, R + T = 3 from the axis.
    f.up = {0, -kC, kC};
    f.wall_across = f.wall_normal = {0, -kC, -kC};
    f.sketch.origin = f.bend_axis + f.wall_across * 3 - Vec3{50, 0, 0};
    f.sketch.y_axis = f.up;
    f.bend_allowance = 0;
    const FlatLoop loop{.points = {{40, -5}, {60, -5}, {60, 10}, {40, 10}}, .closed = true};
    auto cut = map_cut_across_bend(f, std::span(&loop, 1));
    ASSERT_TRUE(cut) << cut.error().to_string();
    // The same as with an allowance of 3, because the allowance does not enter the base side. The
    // wall side loses it: y = 10 develops to -10 and not -13.
    const double b = 5 * std::sqrt(2.0) - 2;
    expect_points(cut->loops.at(0).points, {{40, b}, {60, b}, {60, 0}, {60, -10}, {40, -10}, {40, 0}});
}

TEST(FlangeWallCut, CrossingWaysRefuseABendFrameTheyCannotMeasure) {
    // With no bend radius the inner station (R + T)/R x 0 is not a number.
    FlangeWallFrame f = square_frame();
    f.up = {0, -kC, kC};
    f.wall_across = f.wall_normal = {0, -kC, -kC};
    // With R = 0 the axis falls on the hint point, so the frame still agrees with itself and the
    // missing radius is what gets refused.
    f.radius = 0;
    f.bend_axis = f.hint_point;
    const FlatLoop loop{.points = {{40, -5}, {60, -5}, {60, 10}, {40, 10}}, .closed = true};
    auto across = map_cut_across_bend(f, std::span(&loop, 1));
    ASSERT_FALSE(across);
    EXPECT_EQ(across.error().to_string(), "flat pattern bend-crossing cut bend frame is invalid");
    FlangeWallFrame g = square_frame();
    g.radius = 0;
    g.bend_axis = g.hint_point;
    // Depths are counted along the sketch normal, x cross y = (0, -1, 0): 0 is the outer face y =
    // -3, and -20 lies at y = 17, inside the base.
    auto band = develop_bend_crossing_cut(g, std::span(&loop, 1), {-20, 0});
    ASSERT_FALSE(band);
    EXPECT_EQ(band.error().to_string(), "flat pattern distance-limited bend-crossing cut bend frame is invalid");
}

TEST(FlangeWallCut, BlindCutDevelopsAsOneBandThroughTheBend) {
    // Reversed blind cut of 20 from the outer face y = -3 into the part (sketch y = -4 lies below
    // the base, y = 10 on the wall): the tool's depths meet
    // the base's neutral layer at -3 and 17 inward; the band's base part is a straight strip to 17
    // inward, its wall part developed with BA = 3 and the quarter lines on both sides: 14 vertices.
    ExtrudeCut blind{.distance = 20, .reverse = true, .end = extrude_end::Blind{}};
    // The sketch normal points out of the part, so `reverse` is what drives the tool inwards.
    // Sketch y = -4 is z = -1, so the slot takes the whole base thickness.
    WallPart part(90, FlangeRelief::None, blind);
    part.polygon({{40, -4}, {60, -4}, {60, 10}, {40, 10}});
    auto cut = part.develop();
    ASSERT_TRUE(cut) << cut.error().to_string();
    ASSERT_EQ(cut->loops.size(), 1u);
    EXPECT_TRUE(cut->circles.empty());
    // The base end at 17 is where the tool stops; the drawn corners at y = -4 have no point of
    // their own here. The wall end is the drawn y = 10, at -(10 + 3). The order is fixed,
    // beginning at the base end of x = 60.
    expect_points(cut->loops[0].points, {{60, 17},
                                         {60, 0},
                                         {60, -0.75},
                                         {60, -1.5},
                                         {60, -2.25},
                                         {60, -3},
                                         {60, -13},
                                         {40, -13},
                                         {40, -3},
                                         {40, -2.25},
                                         {40, -1.5},
                                         {40, -0.75},
                                         {40, 0},
                                         {40, 17}});
}

TEST(FlangeWallCut, BandRefusals) {
    const char* prefix = "flat pattern distance-limited bend-crossing cut ";
    struct Case {
        const char* what;
        double distance;
        double face_offset;
        std::vector<std::vector<Vec2>> polygons;
        const char* reason;
    };
    // Accepted at depth 20 from the outer face, as the test above shows, so a row that uses it is
    // refused for what it changes.
    const std::vector<Vec2> band{{40, -4}, {60, -4}, {60, 10}, {40, 10}};
    // A depth of 2.5 from y = -3 stops at y = -0.5, inside the bend, which spans y = -3 to 0. From
    // the inner face the outer 2 mm of the wall would be left standing. The vertex at sketch y = 2
    // is closer to the bend zone than the margin T + 1e-7.
    const Case cases[] = {
        {"depth of 1e-7", 1e-7, 3, {band}, "depth must be finite and positive"},
        {"two contours", 20, 3, {band, {{70, 5}, {80, 5}, {80, 10}, {70, 10}}}, "requires exactly one closed contour"},
        {"starting from the inner wall face",
         20,
         1,
         {band},
         "does not start at or behind the outer wall face; part of the wall thickness would remain"},
        {"ending inside the bend zone",
         2.5,
         3,
         {band},
         "ends inside the bend zone or base edge clearance; its base end has no single developed position"},
        {"a vertex inside the sheet band",
         20,
         3,
         {{{40, -4}, {60, -4}, {60, 10}, {40, 10}, {40, 2}}},
         "has a vertex inside the sheet band; the slot must cut the full base thickness and the whole bend"},
        {"all on the wall",
         20,
         3,
         {{{40, 5}, {60, 5}, {60, 13}, {40, 13}}},
         "must cross the bend exactly once as one band (two crossing edges)"},
        {"an oblique crossing edge",
         20,
         3,
         {{{40, -4}, {60, -4}, {61, 10}, {40, 10}}},
         "has an oblique edge across the bend; only edges perpendicular to the bend line may cross it"},
        {"a vertex past the tip", 20, 3, {{{40, -4}, {60, -4}, {60, 20}, {40, 20}}}, "crosses the flange tip"},
    };
    for (const Case& c : cases) {
        ExtrudeCut blind{.distance = c.distance, .reverse = true, .end = extrude_end::Blind{}};
        WallPart part(90, FlangeRelief::None, blind, c.face_offset);
        for (const auto& polygon : c.polygons) part.polygon(polygon);
        EXPECT_EQ(part.refusal(), std::string(prefix) + c.reason) << c.what;
    }
    {
        ExtrudeCut blind{.distance = 20, .reverse = true, .end = extrude_end::Blind{}};
        WallPart part(90, FlangeRelief::None, blind);
        part.circle({50, 5}, 2);
        EXPECT_EQ(part.refusal(), std::string(prefix) + "supports only straight line contours");
    }
    // Shapes no sketch contour makes, on the frame directly.
    const FlangeWallFrame f = square_frame();
    // All three points share x = 60, so two edges do cross the bend, the count the band needs, but
    // at the same place along it: the band's width is 60 - 60 = 0.
    const FlatLoop sliver{.points = {{60, -1}, {60, 13}, {60, 15}}, .closed = true};
    auto narrow = develop_bend_crossing_cut(f, std::span(&sliver, 1), {-20, 0});
    ASSERT_FALSE(narrow);
    EXPECT_EQ(narrow.error().to_string(), std::string(prefix) + "band has no width");
    // The normal x cross y is now (-1, 0, 0): the depths -20 and 0 shift the tool along the edge
    // and give it no reach into the base.
    FlangeWallFrame sideways = f;
    sideways.sketch.x_axis = {0, 0, 1};
    sideways.sketch.y_axis = {0, 1, 0};  // normal along the bend line
    const FlatLoop loop{.points = {{40, -1}, {60, -1}, {60, 13}, {40, 13}}, .closed = true};
    auto parallel = develop_bend_crossing_cut(sideways, std::span(&loop, 1), {-20, 0});
    ASSERT_FALSE(parallel);
    EXPECT_EQ(parallel.error().to_string(), std::string(prefix) + "tool is parallel to the base edge");
}

TEST(FlangeWallCut, PreconditionRefusals) {
    const std::string p = "flat pattern flange-wall cut ";
    struct Case {
        const char* what;
        std::function<void(WallPart&)> change;
        std::string text;
    };
    // Returns a reference into the history at index 1. It works while that entry is an edge
    // flange: std::get throws for another type, and an insertion before it moves the flange. The
    // hem row copies the edge through it before the assignment replaces the definition.
    auto flange = [](WallPart& w) -> EdgeFlange& { return std::get<EdgeFlange>(w.doc.features[1].def); };
    // `w.bends` is the list handed over and `w.doc.bends` the stored one, and the choice decides
    // which rule a row reaches. An angle changed in the first breaks the angle rule, while a hint
    // moved in the second breaks the match with the flange.
    const Case cases[] = {
        {"two bends", [](WallPart& w) { w.bends.push_back(w.bends[0]); },
         p + "requires exactly one active direct bend"},
        {"no bend", [](WallPart& w) { w.bends.clear(); }, p + "requires exactly one active direct bend"},
        {"bend of an unknown feature", [](WallPart& w) { w.bends[0].feature = fixed_id<FeatureId>(7); },
         "flat pattern bend feature is missing"},
        {"cut not in the history", [](WallPart& w) { w.doc.features[2].id = fixed_id<FeatureId>(8); },
         "flat pattern cut feature is missing"},
        {"a fillet between flange and cut",
         [](WallPart& w) {
             w.doc.features.insert(w.doc.features.begin() + 2,
                                   FeatureNode{fixed_id<FeatureId>(5), "Fillet1", Fillet{}});
         },
         p + "requires an unmodified base and direct flange"},
        {"a second edge flange between flange and cut",
         [](WallPart& w) {
             w.doc.features.insert(w.doc.features.begin() + 2,
                                   FeatureNode{fixed_id<FeatureId>(5), "Edge-Flange2", EdgeFlange{}});
         },
         p + "requires an unmodified base and direct flange"},
        {"a cut before the flange",
         [](WallPart& w) {
             // Index 1 puts the cut between the base and the flange, which shifts the flange to
             // index 2.
             w.doc.features.insert(w.doc.features.begin() + 1,
                                   FeatureNode{fixed_id<FeatureId>(5), "Cut0", ExtrudeCut{}});
         },
         p + "requires an unmodified base and direct flange"},
        {"cut before its flange", [](WallPart& w) { std::swap(w.doc.features[1], w.doc.features[2]); },
         p + "requires an unmodified base and direct flange"},
        {"a hem as the flange",
         [&](WallPart& w) { w.doc.features[1].def = Hem{.edge = flange(w).edge, .length_mm = 10}; },
         p + "supports only a direct edge flange"},
        {"reversed flange", [&](WallPart& w) { flange(w).options.reverse_direction = true; },
         p + "does not support a reversed edge flange (Reverse direction) yet"},
        {"flange angle 179.999999", [&](WallPart& w) { flange(w).angle_deg = 179.999999; },
         p + "requires a finite flange angle between 0 and 180 degrees"},
        {"flange angle 1e-6", [&](WallPart& w) { flange(w).angle_deg = 1e-6; },
         p + "requires a finite flange angle between 0 and 180 degrees"},
        {"record angle off the flange's", [](WallPart& w) { w.bends[0].angle += 2e-6; },
         p + "requires a finite flange angle between 0 and 180 degrees"},
        {"flange without length", [&](WallPart& w) { flange(w).length_mm = 0; },
         p + "requires a finite flange angle between 0 and 180 degrees"},
        {"a wall too short to leave a straight part", [&](WallPart& w) { flange(w).length_mm = 1e-7; },
         "flat pattern 'Edge-Flange1': Flange length must be greater than zero"},
        {"an up-to-next cut", [](WallPart& w) { w.set_cut(ExtrudeCut{.end = extrude_end::UpToNext{}}); },
         p + "requires an explicit Through All cut or Through Hole"},
        {"a blind hole", [](WallPart& w) { w.set_cut(Hole{.kind = hole_kind::Blind{.diameter = 2}}); },
         p + "requires an explicit Through All cut or Through Hole"},
        {"a sketch on a standard plane", [](WallPart& w) { w.sketch.plane = plane_ref::Reference{RefPlane::XZ}; },
         p + "requires a direct face-supported sketch"},
        {"a sketch on a face of the base",
         [](WallPart& w) { std::get<plane_ref::Face>(w.sketch.plane).value.owning_feature = kBase; },
         p + "support must belong to its direct flange"},
        {"a sketch on an edge reference",
         [](WallPart& w) { std::get<plane_ref::Face>(w.sketch.plane).value.kind = TopoKind::Edge; },
         p + "support must belong to its direct flange"},
        {"the flange's edge owned by another feature",
         [&](WallPart& w) { flange(w).edge.owning_feature = fixed_id<FeatureId>(6); },
         p + "bend ownership is not direct"},
        {"the bend edge owned by a feature that is not a base flange",
         [&](WallPart& w) { w.doc.features[0].def = ReferencePlane{}; }, p + "bend ownership is not direct"},
        {"hint off the outline",
         [](WallPart& w) {
             // 5 mm inside the panel, so no side of the outline passes through the point.
             w.bends[0].edge_ref.hint.point = {50, 5, 0};
         },
         p + "bend edge is unresolved"},
        {"a bend too short to frame", [](WallPart& w) { w.bends[0].edge_ref.hint.measure = 5e-8; },
         p + "bend edge is degenerate"},
        {"a base frame that is not finite",
         [](WallPart& w) {
             w.base.x_axis = {kNaN, 0, 0};
         },
         p + "bend edge frame is invalid"},
        {"a mid-plane base", [](WallPart& w) { w.direction = FlangeDirection::Mid; },
         p + "does not support mid-plane base flanges"},
        {"no stored record", [](WallPart& w) { w.doc.bends.clear(); }, "flat pattern bend record is missing"},
        {"stored hint moved", [](WallPart& w) { w.doc.bends[0].edge_ref.hint.point[0] += 2e-6; },
         p + "bend record no longer matches the direct flange"},
        {"stored hint without direction", [](WallPart& w) { w.doc.bends[0].edge_ref.hint.direction.reset(); },
         p + "bend record no longer matches the direct flange"},
        {"stored hint across the edge",
         [](WallPart& w) {
             w.doc.bends[0].edge_ref.hint.direction = Vec3{0, 1, 0};
         },
         p + "bend record no longer matches the direct flange"},
        {"stored measure changed", [](WallPart& w) { w.doc.bends[0].edge_ref.hint.measure = 99; },
         p + "bend record no longer matches the direct flange"},
        {"stored reference to a face", [](WallPart& w) { w.doc.bends[0].edge_ref.kind = TopoKind::Face; },
         p + "bend record no longer matches the direct flange"},
        {"radius off the sheet's", [](WallPart& w) { w.bends[0].radius = 1.1; },
         p + "bend record no longer matches the direct flange"},
        {"K-factor off the sheet's", [](WallPart& w) { w.bends[0].k_factor = 0.4; },
         p + "bend record no longer matches the direct flange"},
        {"edge below the top face",
         [&](WallPart& w) {
             // Both hints go down to z = 0 together. With one alone moved, the record would stop
             // matching the flange and the row would end at that rule instead.
             w.doc.bends[0].edge_ref.hint.point[2] = 0;
             flange(w).edge.hint.point[2] = 0;
         },
         p + "bend edge is not on the material-side base face"},
        {"top edge on a base growing down", [](WallPart& w) { w.direction = FlangeDirection::Down; },
         p + "bend edge is not on the material-side base face"},
        {"sketch in the middle of the wall", [](WallPart& w) { w.cut_frame.origin[1] = -2; },
         p + "support is not on the flange wall"},
        {"sketch tilted off the wall",
         [](WallPart& w) {
             // Tilted by 0.001 rad about the edge direction, with the axis still of unit length
             // and square to x, so that the tilt alone can be refused.
             w.cut_frame.y_axis = {0, std::sin(1e-3), std::cos(1e-3)};
         },
         p + "support is not on the flange wall"},
        {"one-way cut leaving the wall",
         [](WallPart& w) { w.set_cut(ExtrudeCut{.end = extrude_end::ThroughAllOneWay{}}); },
         "flat pattern not supported: Through All cut 'Cut-Extrude1' does not pass through the sheet it is sketched "
         "on; reverse its direction or use Through All - Both"},
        {"relief size that is not a number", [](WallPart& w) { w.doc.sheet_params->relief_width_mm = kNaN; },
         p + "dimensions are invalid"},
    };
    for (const Case& c : cases) {
        WallPart part(90, FlangeRelief::FromSheet, kThroughAll);
        part.polygon({{40, 5}, {60, 5}, {60, 10}, {40, 10}});
        // The unchanged part has to pass, or the refusal below could come from something other
        // than the change.
        ASSERT_EQ(part.refusal(), "accepted");
        c.change(part);
        EXPECT_EQ(part.refusal(), c.text) << c.what;
    }
}

TEST(FlangeWallCut, WhatThePreconditionsLetThrough) {
    struct Case {
        const char* what;
        std::function<void(WallPart&)> change;
    };
    const Case cases[] = {
        {"reference geometry between flange and cut",
         [](WallPart& w) {
             // The later place is filled first, so the index of the earlier one is still right.
             // The history ends up as base, axis, flange, plane, cut.
             w.doc.features.insert(w.doc.features.begin() + 2,
                                   FeatureNode{fixed_id<FeatureId>(5), "Plane1", ReferencePlane{}});
             w.doc.features.insert(w.doc.features.begin() + 1,
                                   FeatureNode{fixed_id<FeatureId>(6), "Axis1", ReferenceAxis{}});
         }},
        {"a reversed one-way cut entering the outer face",
         [](WallPart& w) { w.set_cut(ExtrudeCut{.reverse = true, .end = extrude_end::ThroughAllOneWay{}}); }},
        {"a one-way cut entering the inner face",
         [](WallPart& w) {
             w.set_cut(ExtrudeCut{.end = extrude_end::ThroughAllOneWay{}});
             // The inner face of the wall at 90 degrees is y = -1. The sketch normal still points
             // to -y, so the cut without `reverse` crosses the sheet from there to the outer face
             // at -3.
             w.cut_frame.origin[1] = -1;
         }},
        {"a stored hint within 1e-6", [](WallPart& w) { w.doc.bends[0].edge_ref.hint.point[0] += 5e-7; }},
        {"a through hole", [](WallPart& w) { w.set_cut(Hole{.kind = hole_kind::Through{.diameter = 2}}); }},
    };
    for (const Case& c : cases) {
        WallPart part(90, FlangeRelief::FromSheet, kThroughAll);
        part.polygon({{40, 5}, {60, 5}, {60, 10}, {40, 10}});
        c.change(part);
        EXPECT_EQ(part.refusal(), "accepted") << c.what;
    }
    // 179.99999 passes the angle rule; such a wall lies back over the base and the leaning rule
    // refuses the cut instead.
    WallPart folded(179.99999, FlangeRelief::FromSheet, kThroughAll);
    // Up the wall is now almost +y and across it almost +z, so the tool runs down through the base
    // panel at about y = 5 to 10.
    folded.polygon({{40, 5}, {60, 5}, {60, 10}, {40, 10}});
    EXPECT_EQ(folded.refusal(), "flat pattern flange-wall cut through the leaning wall also pierces the base panel");
}

// ---- extreme points ----------------------------------------------------------------------------

TEST(CircularExtremes, CirclesGiveFourPointsArcsThoseTheirSweepReaches) {
    // The four candidates are +u, -u, +v and -v from the centre, and the points are expected in
    // that order.
    const Vec2 u{1, 0};
    const Vec2 v{0, 1};
    struct Case {
        const char* what;
        CutProfile profile;
        std::vector<Vec2> points;
        bool invalid;
    };
    // Arcs are centre, start and end, swept counterclockwise. From 0.1745 to 1.745 rad the sweep
    // passes just the direction at pi/2; from (0, -2) to (0, 2) it goes through (2, 0), and both
    // ends count as reached. Equal start and end mean a full turn. The zero radius after a valid
    // circle keeps that circle's four points but ends the collection, so the arc behind it gives
    // nothing.
    const Case cases[] = {
        {"a circle", CutProfile{.circles = {{{10, 0}, 2}}}, {{12, 0}, {8, 0}, {10, 2}, {10, -2}}, false},
        {"a quarter arc from 10 to 100 degrees",
         CutProfile{.arcs = {{{0, 0}, {std::cos(0.1745), std::sin(0.1745)}, {std::cos(1.745), std::sin(1.745)}}}},
         {{0, 1}},
         false},
        {"an arc reaching none of the four directions",
         CutProfile{.arcs = {{{0, 0}, {std::cos(0.1), std::sin(0.1)}, {std::cos(1.4), std::sin(1.4)}}}},
         {},
         false},
        {"an arc across angle zero, clockwise start below",
         CutProfile{.arcs = {{{0, 0}, {0, -2}, {0, 2}}}},
         {{2, 0}, {0, 2}, {0, -2}},
         false},
        {"a full turn", CutProfile{.arcs = {{{0, 0}, {1, 0}, {1, 0}}}}, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, false},
        {"an invalid circle after a valid one",
         CutProfile{.circles = {{{10, 0}, 2}, {{20, 0}, 0}}, .arcs = {{{0, 0}, {1, 0}, {0, 1}}}},
         {{12, 0}, {8, 0}, {10, 2}, {10, -2}},
         true},
        {"a circle radius that is not a number", CutProfile{.circles = {{{10, 0}, kNaN}}}, {}, true},
    };
    for (const Case& c : cases) {
        const CircularExtremes got = circular_extreme_points(c.profile, u, v);
        expect_points(got.points, c.points, c.what);
        EXPECT_EQ(got.invalid_radius, c.invalid) << c.what;
    }
}

// ---- folded-wall mapping -----------------------------------------------------------------------

TEST(FoldedWallMapping, MapsIntoThePanelAndRefusesAtItsLimits) {
    // A jog wall on the edge from (0, 0) to (100, 0) of the base XY plane, across = -y. The cut
    // sketch is the base plane raised by 4: a point (x, y) has along x and across -y - w0.
    const FoldedWallMapping m{.sketch = PlaneFrame{.origin = {0, 0, 4}},
                              .panel = PlaneFrame{},
                              .origin = {0, 0},
                              .along = {1, 0},
                              .across = {0, -1},
                              .wall_offset = 4,
                              .clearance = 2,
                              .edge_length = 100,
                              .across_min = 2.5,
                              .across_max = 10,
                              .shift = 3.5,
                              .cut_name = "Cut1",
                              .wall_name = "Jog1"};
    const FlatLoop loop{.points = {{10, -7}, {20, -7}, {20, -11.9}}, .closed = false};
    auto mapped = map_cut_onto_folded_wall(std::span(&loop, 1), m);
    ASSERT_TRUE(mapped) << mapped.error().to_string();
    ASSERT_EQ(mapped->size(), 1u);
    EXPECT_FALSE(mapped->front().closed);
    // across 3 and 7.9, shifted by 3.5: flat y = -(across + 3.5).
    expect_points(mapped->front().points, {{10, -6.5}, {20, -6.5}, {20, -11.4}});

    const std::string refused =
        "flat pattern cut 'Cut1' on 'Jog1' crosses a bend tangent, panel end, tip, or relief "
        "clearance";
    struct Case {
        Vec2 point;
        bool accepted;
    };
    // Along the edge the limits are 2 and 100 - 2 = 98. Across, y = -6.5 is the lower limit 2.5
    // itself, to which no clearance is added, and y = -12 is across 8, the upper limit 10 less the
    // clearance 2. A NaN coordinate compares false with any limit and is expected to be refused as
    // well.
    const Case cases[] = {
        {{2, -8}, false},    {{2.001, -8}, true}, {{98, -8}, false},    {{97.999, -8}, true}, {{50, -6.5}, false},
        {{50, -6.51}, true}, {{50, -12}, false},  {{50, -11.99}, true}, {{kNaN, -8}, false},  {{50, kNaN}, false},
    };
    for (const Case& c : cases) {
        // A good first point, across 4, comes before the one under test, so the check has to reach
        // past the start of the loop.
        const FlatLoop one{.points = {{50, -8}, c.point}, .closed = true};
        auto result = map_cut_onto_folded_wall(std::span(&one, 1), m);
        EXPECT_EQ(result.has_value(), c.accepted) << c.point[0] << ", " << c.point[1];
        if (!result) {
            EXPECT_EQ(result.error().to_string(), refused);
        }
    }
    // A panel without an across limit still refuses a flat position that overflows.
    FoldedWallMapping huge = m;
    huge.across_max = std::numeric_limits<double>::infinity();
    // With no upper limit the point passes the range check, and the sum 1e308 + 1e308 is beyond
    // the largest double, about 1.8e308, so the flat position becomes infinite.
    huge.shift = 1e308;
    const FlatLoop far{.points = {{50, -1e308}}, .closed = true};
    auto overflow = map_cut_onto_folded_wall(std::span(&far, 1), huge);
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().to_string(), "flat pattern cut 'Cut1' on 'Jog1' mapping overflowed");
}

}  // namespace
}  // namespace cad
