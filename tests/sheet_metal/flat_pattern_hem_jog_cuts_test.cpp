#include "sheet_metal/flat_pattern_hem_jog_cuts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "sketch/builders.h"

// Covers cuts on the folded panel of a part's one hem or jog: the accepted way with its mapped
// coordinates for a jog (from the top and the bottom face) and for Closed and Open hems (whose leg
// lies back over the base, develops beyond the bend and takes the base beneath with it when the
// cut goes on into it), the hem leg's limits, holes keeping their circles, the strict panel limits
// with circles tested at their extreme points, the jog's buildability at the edge of 2R + T, and
// one table of every refusal in order.

namespace cad {
namespace {

using test::fixed_id;

const FeatureId kBase = fixed_id<FeatureId>(1);
const FeatureId kPanelId = fixed_id<FeatureId>(2);
const FeatureId kCut = fixed_id<FeatureId>(3);

void expect_cyclic(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    std::size_t start = 0;
    while (start < got.size() &&
           !(std::abs(got[start][0] - want[0][0]) < 1e-9 && std::abs(got[start][1] - want[0][1]) < 1e-9)) {
        ++start;
    }
    ASSERT_LT(start, got.size()) << "first point not found";
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Vec2& p = got[(start + i) % got.size()];
        EXPECT_NEAR(p[0], want[i][0], 1e-9) << "point " << i;
        EXPECT_NEAR(p[1], want[i][1], 1e-9) << "point " << i;
    }
}

// A 100 x 100 base panel (Up, T = 2, faces at heights 0 and 2) with a hem or jog on its edge
// y = 0, outward -y; R = 1 and K = 0.5, each bend with an allowance of 1, relief 2 x 1.5 (margin
// 2, across the panel from T + 1e-7). The cut sketch is parallel to the base at `height` above
// the edge's face, its axes the base's: a point (x, y) has along x; on a jog's offset wall it lies
// -y - g0 across the wall, on a hem's leg (folded back over the base) y in from the edge line.
struct PanelPart {
    Document doc;
    SketchNode sketch;
    FeatureNode cut;
    FeatureNode panel;
    std::vector<Vec2> outline{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<BendRecord> bends;  // as passed: hints flat
    PlaneFrame base{};
    PlaneFrame cut_frame;
    FlangeDirection direction = FlangeDirection::Up;
    std::optional<double> side;
    bool hole_mode = false;
    double hole_size = 0;
    std::uint8_t circles = 0;

    PanelPart(FeatureDef panel_def, double height, double record_radius, std::size_t record_count,
              FeatureDef cut_def = ExtrudeCut{.end = extrude_end::ThroughAll{}}) {
        doc.sheet_params = SheetParams{.thickness_mm = 2,
                                       .bend_radius_mm = 1,
                                       .k_factor = 0.5,
                                       .relief = Relief::Rect,
                                       .relief_width_mm = 2,
                                       .relief_depth_mm = 1.5};
        const bool hem = std::holds_alternative<Hem>(panel_def);
        panel = FeatureNode{kPanelId, hem ? "Hem1" : "Jog1", std::move(panel_def)};
        cut = FeatureNode{kCut, "Cut-Extrude1", std::move(cut_def)};
        doc.features = {FeatureNode{kBase, "Base-Flange1", BaseFlange{}}, panel, cut};
        const GeometryRef edge{.owning_feature = kBase,
                               .kind = TopoKind::Edge,
                               .hint = TopoHint{.point = {50, 0, 2}, .direction = Vec3{1, 0, 0}, .measure = 100}};
        for (std::size_t i = 0; i < record_count; ++i) {
            doc.bends.push_back(BendRecord{.feature = kPanelId,
                                           .edge_ref = edge,
                                           .angle = hem ? std::numbers::pi : std::numbers::pi / 2,
                                           .radius = record_radius,
                                           .k_factor = 0.5,
                                           .allowance_override_mm = 1.0});
        }
        bends = doc.bends;
        for (BendRecord& b : bends) b.edge_ref.hint.point = {50, 0, 0};
        cut_frame = PlaneFrame{.origin = {0, 0, 2 + height}};
        side = hem ? -1.0 : 1.0;
        sketch = SketchNode{.name = "Sketch2", .sketch = sketch::new_sketch(), .plane = {}, .visible = false};
    }

    void set_cut(FeatureDef def) {
        cut.def = def;
        doc.features[2].def = std::move(def);
    }
    template <class Def>
    Def& panel_def() {
        return std::get<Def>(panel.def);
    }
    void polygon(std::vector<Vec2> points) {
        points.push_back(points.front());
        sketch::entities_from_segments(sketch.sketch, points);
    }
    void circle(Vec2 centre, double radius) {
        sketch.sketch.entities.emplace(fixed_id<SketchEntityId>(1, ++circles),
                                       sketch::Entity{.geo = sketch::Circle{.center = centre, .radius = radius}});
    }

    std::expected<DevelopedCut, CadError> develop() {
        for (FeatureNode& node : doc.features) {
            if (node.id == kPanelId) node.def = panel.def;
        }
        return develop_hem_jog_cut(HemJogCutRequest{.hole_mode = hole_mode,
                                                    .hole_size_mm = hole_size,
                                                    .document = doc,
                                                    .cut = cut,
                                                    .sketch = sketch,
                                                    .outline = outline,
                                                    .bends = bends,
                                                    .cut_frame = cut_frame,
                                                    .base_frame = base,
                                                    .outline_area = 10000,
                                                    .selected_contours = std::nullopt,
                                                    .base_direction = direction,
                                                    .side = side,
                                                    .hem_or_jog = panel,
                                                    .band_top = 2,
                                                    .band_bottom = 0});
    }
    std::string refusal() {
        auto result = develop();
        return result ? std::string("accepted") : result.error().to_string();
    }
};

// Offset 5, length 20: d = 5, g0 = 2R + T = 4, A = 5 - 4 + 1 + 1 = 3. A point (x, y) of the
// offset wall has across -y - 4 and develops to (x, -(-y - 4 + 3)) = (x, y + 1).
PanelPart jog_part(double height = 5) {
    return PanelPart(Jog{.edge = {}, .angle_deg = 90, .offset_mm = 5, .length_mm = 20}, height, 1, 2);
}

// Closed, leg 10: R = 0, d = 0, A = 1: a leg point (x, y) lies y in from the edge and develops y
// beyond the bend's allowance, to (x, -(y + 1)); the leg's tab in the flat spans y in [-11, -1].
// A cut through both ways also opens the base beneath, at (x, y) itself.
PanelPart closed_hem_part(double height = 2) {
    return PanelPart(Hem{.edge = {}, .length_mm = 10, .gap_mm = 0, .hem_type = hem_type::Closed{}}, height, 0, 1);
}

TEST(HemJogCut, JogWallCutDevelopsFromEitherFaceOfTheWall) {
    for (const double height : {5.0, 7.0}) {
        PanelPart part = jog_part(height);
        part.polygon({{40, -11}, {60, -11}, {60, -7}, {40, -7}});
        auto cut = part.develop();
        ASSERT_TRUE(cut) << height << ": " << cut.error().to_string();
        ASSERT_EQ(cut->loops.size(), 1u);
        EXPECT_TRUE(cut->loops[0].closed);
        expect_cyclic(cut->loops[0].points, {{40, -10}, {60, -10}, {60, -6}, {40, -6}});
        EXPECT_TRUE(cut->circles.empty());
    }
}

TEST(HemJogCut, JogOnTheBottomFaceMeasuresItsHeightDownwards) {
    PanelPart part = jog_part();
    part.doc.bends[0].edge_ref.hint.point[2] = 0;
    part.cut_frame.origin = {0, 0, -5};
    part.polygon({{40, -11}, {60, -11}, {60, -7}, {40, -7}});
    auto cut = part.develop();
    ASSERT_TRUE(cut) << cut.error().to_string();
    expect_cyclic(cut->loops.at(0).points, {{40, -10}, {60, -10}, {60, -6}, {40, -6}});
}

TEST(HemJogCut, HemLegCutDevelopsOnClosedAndOpenHems) {
    {
        PanelPart part = closed_hem_part();
        part.polygon({{40, 3}, {60, 3}, {60, 7}, {40, 7}});
        auto cut = part.develop();
        ASSERT_TRUE(cut) << cut.error().to_string();
        ASSERT_EQ(cut->loops.size(), 2u);
        expect_cyclic(cut->loops[0].points, {{40, -4}, {60, -4}, {60, -8}, {40, -8}});
        expect_cyclic(cut->loops[1].points, {{40, 3}, {60, 3}, {60, 7}, {40, 7}});
    }
    {
        // Open, gap 1: R = 0.5, d = 1; the leg's far face is 2R + T = 3 from the edge's face.
        PanelPart part(Hem{.edge = {}, .length_mm = 10, .gap_mm = 1, .hem_type = hem_type::Open{}}, 3, 0.5, 1);
        part.polygon({{40, 4}, {60, 4}, {60, 7}, {40, 7}});
        auto cut = part.develop();
        ASSERT_TRUE(cut) << cut.error().to_string();
        // The leg still starts on the edge line, y in; A = 1: (x, -(y + 1)).
        ASSERT_EQ(cut->loops.size(), 2u);
        expect_cyclic(cut->loops[0].points, {{40, -5}, {60, -5}, {60, -8}, {40, -8}});
        expect_cyclic(cut->loops[1].points, {{40, 4}, {60, 4}, {60, 7}, {40, 7}});
        part.cut_frame.origin[2] = 5.01;
        EXPECT_EQ(part.refusal(), "flat pattern cut 'Cut-Extrude1' on 'Hem1' is not on the folded-back hem leg");
    }
    {
        // An Open hem with no gap bends with no radius; a hole drilled into the leg's far face
        // goes on into the base, so each circle is a hole on the tab and one on the base.
        PanelPart part(Hem{.edge = {}, .length_mm = 10, .gap_mm = 0, .hem_type = hem_type::Open{}}, 2, 0, 1,
                       Hole{.kind = hole_kind::Through{.diameter = 2}});
        part.hole_mode = true;
        part.hole_size = 1;
        part.circle({50, 5}, 0.25);
        auto cut = part.develop();
        ASSERT_TRUE(cut) << cut.error().to_string();
        ASSERT_EQ(cut->circles.size(), 2u);
        ASSERT_EQ(cut->loops.size(), 2u);
        EXPECT_NEAR(cut->circles[0].center[0], 50, 1e-9);
        EXPECT_NEAR(cut->circles[0].center[1], -6, 1e-9);
        EXPECT_NEAR(cut->circles[1].center[0], 50, 1e-9);
        EXPECT_NEAR(cut->circles[1].center[1], 5, 1e-9);
        for (const CutCircle& circle : cut->circles) EXPECT_EQ(circle.radius, 1);
        EXPECT_EQ(cut->loops[0].points.size(), 64u);
        EXPECT_EQ(cut->loops[1].points.size(), 64u);
    }
}

TEST(HemJogCut, HemLegCutOpensTheBaseOnlyWhenItGoesOnIntoIt) {
    // Open hem, gap 1: the leg's inner face is 1 above the edge's face, its far face 3. A cut
    // travelling away from the base, or a hole drilled up from the inner face, opens the leg alone.
    struct Case {
        const char* what;
        FeatureDef cut;
        double height;
        bool flipped;  // the sketch faces the base
        std::size_t loops;
    };
    const Case cases[] = {
        {"both ways from the far face", ExtrudeCut{.end = extrude_end::ThroughAll{}}, 3, false, 2},
        {"one way down from the far face", ExtrudeCut{.reverse = true, .end = extrude_end::ThroughAllOneWay{}}, 3,
         false, 2},
        {"one way up from the inner face", ExtrudeCut{.end = extrude_end::ThroughAllOneWay{}}, 1, false, 1},
        {"a hole into the far face", Hole{.kind = hole_kind::Through{.diameter = 2}}, 3, false, 2},
        {"a hole into the inner face", Hole{.kind = hole_kind::Through{.diameter = 2}}, 1, true, 1},
    };
    for (const Case& c : cases) {
        PanelPart part(Hem{.edge = {}, .length_mm = 10, .gap_mm = 1, .hem_type = hem_type::Open{}}, c.height, 0.5, 1,
                       c.cut);
        if (c.flipped) part.cut_frame.y_axis = {0, -1, 0};
        part.hole_mode = std::holds_alternative<Hole>(c.cut);
        part.hole_size = 1;
        part.circle({50, c.flipped ? -5.0 : 5.0}, 1);
        auto cut = part.develop();
        ASSERT_TRUE(cut) << c.what << ": " << cut.error().to_string();
        ASSERT_EQ(cut->loops.size(), c.loops) << c.what;
        ASSERT_EQ(cut->circles.size(), c.loops) << c.what;
        EXPECT_NEAR(cut->circles[0].center[1], -6, 1e-9) << c.what;
        if (c.loops == 2) {
            EXPECT_NEAR(cut->circles[1].center[1], 5, 1e-9) << c.what;
        }
    }
}

TEST(HemJogCut, HemLegLimitsRunInwardFromTheEdge) {
    // The leg covers y in [0, 10] over the base; points must lie strictly within (2.0000001, 8) of
    // it, and nothing beyond the edge line (y < 0) is on the leg at all.
    struct Case {
        double y0, y1;
        bool accepted;
    };
    const Case cases[] = {
        {2.0000002, 7.9999999, true},
        {2.00000005, 5, false},
        {5, 8, false},
        {-7, -3, false},
        {-1, 5, false},
        {9, 12, false},
    };
    const std::string refused =
        "flat pattern cut 'Cut-Extrude1' on 'Hem1' crosses a bend tangent, panel end, tip, or relief clearance";
    for (const Case& c : cases) {
        PanelPart part = closed_hem_part();
        part.polygon({{40, c.y0}, {60, c.y0}, {60, c.y1}, {40, c.y1}});
        EXPECT_EQ(part.refusal(), c.accepted ? "accepted" : refused) << c.y0 << ", " << c.y1;
    }
    // Sketch axes turned and the plane's origin moved off the edge: the mapping follows the points,
    // not the sketch's own axes.
    PanelPart part = closed_hem_part();
    part.cut_frame = PlaneFrame{.origin = {30, 20, 4}, .x_axis = {0, -1, 0}, .y_axis = {1, 0, 0}};
    // Sketch (a, b) is at (30 + b, 20 - a): the rectangle x in [40, 60], y in [3, 7] again.
    part.polygon({{17, 10}, {17, 30}, {13, 30}, {13, 10}});
    auto cut = part.develop();
    ASSERT_TRUE(cut) << cut.error().to_string();
    expect_cyclic(cut->loops.at(0).points, {{40, -4}, {60, -4}, {60, -8}, {40, -8}});
    expect_cyclic(cut->loops.at(1).points, {{40, 7}, {40, 3}, {60, 3}, {60, 7}});
}

TEST(HemJogCut, SeparateCirclesAreMappedWithTheirRadius) {
    PanelPart part = jog_part();
    part.circle({30, -10}, 2);
    part.circle({70, -12}, 3);
    auto cut = part.develop();
    ASSERT_TRUE(cut) << cut.error().to_string();
    ASSERT_EQ(cut->loops.size(), 2u);
    ASSERT_EQ(cut->circles.size(), 2u);
    EXPECT_NEAR(cut->circles[0].center[1], -9, 1e-9);
    EXPECT_NEAR(cut->circles[1].center[0], 70, 1e-9);
    EXPECT_NEAR(cut->circles[1].center[1], -11, 1e-9);
    EXPECT_EQ(cut->circles[1].radius, 3);
}

TEST(HemJogCut, PanelLimitsAreStrictAndCirclesAreTestedAtTheirExtremes) {
    // Along in (2, 98), across in (2.0000001, 18): y in (-22, -6.0000001).
    struct Case {
        std::vector<Vec2> rectangle;
        bool accepted;
    };
    const Case cases[] = {
        {{{2.001, -10}, {10, -10}, {10, -8}, {2.001, -8}}, true},
        {{{2, -10}, {10, -10}, {10, -8}, {2, -8}}, false},
        {{{90, -10}, {98, -10}, {98, -8}, {90, -8}}, false},
        {{{40, -10}, {60, -10}, {60, -6.0000002}, {40, -6.0000002}}, true},
        {{{40, -10}, {60, -10}, {60, -6.00000005}, {40, -6.00000005}}, false},
        {{{40, -21.999}, {60, -21.999}, {60, -8}, {40, -8}}, true},
        {{{40, -22}, {60, -22}, {60, -8}, {40, -8}}, false},
    };
    const std::string refused =
        "flat pattern cut 'Cut-Extrude1' on 'Jog1' crosses a bend tangent, panel end, tip, or relief clearance";
    for (const Case& c : cases) {
        PanelPart part = jog_part();
        part.polygon(c.rectangle);
        EXPECT_EQ(part.refusal(), c.accepted ? "accepted" : refused) << c.rectangle[0][0] << ", " << c.rectangle[0][1];
    }
    // Sketch axes turned 30 degrees: a circle centred at along 5, across 8 whose extreme point
    // along the edge reaches the margin 2 exactly is refused, though its polygon stays 0.0016 clear.
    for (const double radius : {2.99, 3.0}) {
        PanelPart part = jog_part();
        const double c = std::cos(std::numbers::pi / 6);
        const double s = std::sin(std::numbers::pi / 6);
        part.cut_frame.x_axis = {c, s, 0};
        part.cut_frame.y_axis = {-s, c, 0};
        const Vec2 model{5, -12};  // along 5, across 12 - 4 = 8
        part.circle({model[0] * c + model[1] * s, -model[0] * s + model[1] * c}, radius);
        EXPECT_EQ(part.refusal(), radius < 3 ? "accepted" : refused) << radius;
    }
}

TEST(HemJogCut, JogBuildableOnlyWithRoomForBothBends) {
    // R = 1, T = 2: the offset must exceed 2R + T = 4 by more than 1e-7.
    for (const auto& [offset, buildable] : {std::pair{4.00000005, false}, std::pair{4.0000002, true}}) {
        PanelPart part = jog_part(offset);
        part.panel_def<Jog>().offset_mm = offset;
        part.polygon({{40, -11}, {60, -11}, {60, -7}, {40, -7}});
        EXPECT_EQ(part.refusal(),
                  buildable ? "accepted" : "flat pattern cut 'Cut-Extrude1' on 'Jog1' is not a buildable 90-degree jog")
            << offset;
    }
}

TEST(HemJogCut, RefusalTexts) {
    struct Case {
        const char* what;
        bool hem;
        std::function<void(PanelPart&)> change;
        std::string text;
    };
    auto on = [](bool hem, const char* reason) {
        return std::string("flat pattern cut 'Cut-Extrude1' on '") + (hem ? "Hem1" : "Jog1") + "' " + reason;
    };
    const Case cases[] = {
        {"a tear-drop hem", true,
         [](PanelPart& p) { p.panel_def<Hem>().hem_type = hem_type::TearDrop{.angle_deg = 200, .radius_mm = 1}; },
         on(true, "is not supported yet: cuts develop on a Closed or Open hem set Bend Outside")},
        {"a hem set material inside", true,
         [](PanelPart& p) { p.panel_def<Hem>().position = HemPosition::MaterialInside; },
         on(true, "is not supported yet: cuts develop on a Closed or Open hem set Bend Outside")},
        {"a second bend feature", false,
         [](PanelPart& p) {
             BendRecord other = p.bends[0];
             other.feature = fixed_id<FeatureId>(5);
             p.bends.push_back(other);
         },
         on(false, "requires the hem or jog to be the only bend feature")},
        {"the cut not in the history", false, [](PanelPart& p) { p.doc.features.pop_back(); },
         on(false, "references a missing feature")},
        {"an edge flange before the cut", false,
         [](PanelPart& p) {
             p.doc.features.insert(p.doc.features.begin() + 2,
                                   FeatureNode{fixed_id<FeatureId>(5), "Edge-Flange1", EdgeFlange{}});
         },
         on(false, "requires an unmodified base and a single hem or jog before the cut")},
        {"the jog after the cut", false, [](PanelPart& p) { std::swap(p.doc.features[1], p.doc.features[2]); },
         on(false, "requires an unmodified base and a single hem or jog before the cut")},
        {"a blind cut", false, [](PanelPart& p) { p.set_cut(ExtrudeCut{.distance = 5}); },
         on(false, "requires an explicit Through All cut or Through Hole")},
        {"a blind hole", false, [](PanelPart& p) { p.set_cut(Hole{.kind = hole_kind::Blind{.diameter = 2}}); },
         on(false, "requires an explicit Through All cut or Through Hole")},
        {"a mid-plane base", false, [](PanelPart& p) { p.direction = FlangeDirection::Mid; },
         on(false, "is not supported on a mid-plane base flange")},
        {"a jog cut on the riser", false,
         [](PanelPart& p) {
             p.cut_frame.y_axis = {0, 0, 1};
         },
         on(false, "is on the jog riser or a bend face; only the offset wall after both jog bends develops")},
        {"a hem cut on the bend", true,
         [](PanelPart& p) {
             p.cut_frame.y_axis = {0, 0.9999, 0.0141};
         },
         on(true, "is on the hem bend; only the folded-back hem leg develops")},
        {"a jog radius off the sheet's", false,
         [](PanelPart& p) {
             for (BendRecord& b : p.doc.bends) b.radius = 1.00001;
         },
         on(false, "has bend data that no longer matches the folded feature")},
        {"the jog's two radii apart", false, [](PanelPart& p) { p.doc.bends[1].radius = 1.00001; },
         on(false, "has bend data that no longer matches the folded feature")},
        {"an Open hem with gap 1 and no radius", true,
         [](PanelPart& p) {
             p.panel_def<Hem>().hem_type = hem_type::Open{};
             p.panel_def<Hem>().gap_mm = 1;
         },
         on(true, "has bend data that no longer matches the folded feature")},
        {"no stored record", false, [](PanelPart& p) { p.doc.bends.clear(); },
         on(false, "has bend data that no longer matches the folded feature")},
        {"a negative allowance override", false, [](PanelPart& p) { p.doc.bends[1].allowance_override_mm = -1.0; },
         "Bend allowance override must be a finite value of at least zero"},
        {"a hem with two records", true, [](PanelPart& p) { p.doc.bends.push_back(p.doc.bends[0]); },
         on(true, "is not a buildable hem")},
        {"a hem with a negative gap", true, [](PanelPart& p) { p.panel_def<Hem>().gap_mm = -1; },
         on(true, "is not a buildable hem")},
        {"a jog with one record", false, [](PanelPart& p) { p.doc.bends.pop_back(); },
         on(false, "is not a buildable 90-degree jog")},
        {"a jog at 89 degrees", false, [](PanelPart& p) { p.panel_def<Jog>().angle_deg = 89; },
         on(false, "is not a buildable 90-degree jog")},
        {"a jog without length", false, [](PanelPart& p) { p.panel_def<Jog>().length_mm = 0; },
         on(false, "has invalid panel dimensions")},
        {"a hem without leg", true, [](PanelPart& p) { p.panel_def<Hem>().length_mm = 0; },
         on(true, "has invalid panel dimensions")},
        {"a hint off the outline", false,
         [](PanelPart& p) {
             for (BendRecord& b : p.bends) b.edge_ref.hint.point = {50, 3, 0};
         },
         on(false, "bend edge no longer matches the base outline")},
        {"a bend too short to frame", false, [](PanelPart& p) { p.bends[0].edge_ref.hint.measure = 5e-8; },
         on(false, "bend edge is degenerate")},
        {"an edge inside the base", false, [](PanelPart& p) { p.doc.bends[0].edge_ref.hint.point[2] = 1; },
         on(false, "bend edge is not on a base face")},
        {"a jog cut off the wall", false, [](PanelPart& p) { p.cut_frame.origin[2] = 9.01; },
         on(false, "is not on the offset wall after both jog bends")},
        {"a hem cut off the leg", true, [](PanelPart& p) { p.cut_frame.origin[2] = 4.01; },
         on(true, "is not on the folded-back hem leg")},
        {"a one-way cut away from the wall", false,
         [](PanelPart& p) {
             p.set_cut(ExtrudeCut{.end = extrude_end::ThroughAllOneWay{}});
             p.cut_frame.origin[2] = 9;
         },
         "flat pattern not supported: Through All cut 'Cut-Extrude1' does not pass through the sheet it is sketched "
         "on; reverse its direction or use Through All - Both"},
        {"no side", false, [](PanelPart& p) { p.side.reset(); },
         on(false, "cannot prove which side of its edge the folded panel lies on")},
        {"a jog folded back over the base", false, [](PanelPart& p) { p.side = -1; },
         on(false, "has its panel folded back over the base panel, so a Through All cut would also pierce the base")},
        {"a hem on the wrong side", true, [](PanelPart& p) { p.side = 1; },
         on(true, "has its panel folded back over the base panel, so a Through All cut would also pierce the base")},
    };
    for (const Case& c : cases) {
        PanelPart part = c.hem ? closed_hem_part() : jog_part();
        part.polygon(c.hem ? std::vector<Vec2>{{40, 3}, {60, 3}, {60, 7}, {40, 7}}
                           : std::vector<Vec2>{{40, -11}, {60, -11}, {60, -7}, {40, -7}});
        ASSERT_EQ(part.refusal(), "accepted") << c.what;
        c.change(part);
        EXPECT_EQ(part.refusal(), c.text) << c.what;
    }
}

TEST(HemJogCut, WhatTheRulesLetThrough) {
    struct Case {
        const char* what;
        std::function<void(PanelPart&)> change;
    };
    const Case cases[] = {
        {"cuts, holes and reference geometry before the cut",
         [](PanelPart& p) {
             p.doc.features.insert(p.doc.features.begin() + 1,
                                   FeatureNode{fixed_id<FeatureId>(5), "Cut0", ExtrudeCut{}});
             p.doc.features.insert(p.doc.features.begin() + 3, FeatureNode{fixed_id<FeatureId>(6), "Hole0", Hole{}});
             p.doc.features.insert(p.doc.features.begin() + 3,
                                   FeatureNode{fixed_id<FeatureId>(7), "Plane1", ReferencePlane{}});
         }},
        {"a one-way cut entering the wall",
         [](PanelPart& p) { p.set_cut(ExtrudeCut{.end = extrude_end::ThroughAllOneWay{}}); }},
        {"a reversed one-way cut from the far face",
         [](PanelPart& p) {
             p.set_cut(ExtrudeCut{.reverse = true, .end = extrude_end::ThroughAllOneWay{}});
             p.cut_frame.origin[2] = 9;
         }},
        {"a radius within 1e-6",
         [](PanelPart& p) {
             for (BendRecord& b : p.doc.bends) b.radius = 1 + 5e-7;
         }},
    };
    for (const Case& c : cases) {
        PanelPart part = jog_part();
        part.polygon({{40, -11}, {60, -11}, {60, -7}, {40, -7}});
        c.change(part);
        EXPECT_EQ(part.refusal(), "accepted") << c.what;
    }
}

}  // namespace
}  // namespace cad
