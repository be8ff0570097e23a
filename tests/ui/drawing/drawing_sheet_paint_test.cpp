// Painting composed sheet layers and single entities:
// - layers paint shaded faces first, then hidden lines, then the rest, keeping their order otherwise;
// - each layer's pen gives the stroke width (with its minimum), the ink and the dash pattern;
//   dashed entities become one dashed path, arcs and circles tessellated within 16 to 512 segments;
// - filled polylines become one mesh in their tone's colour without an outline, from the cached
//   triangles when given; closed three-point polylines on solid medium-ink layers are arrowheads;
// - texts take their font and colour from their role, at least 6 points, turned by their rotation;
// - a single arc maps to a screen arc whose points are the mapped sheet points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/special_values.h"
#include "ui/drawing/drawing_sheet_paint.h"

namespace cad::ui {
namespace {

using R = RecordingPainter;
using cad::test::kPi;

// 10 points per millimetre: 1000 x 500 points available for 100 x 50 mm.
SheetViewTransform ten_per_mm(double zoom = 1.0) {
    return sheet_view_transform({{0, 0}, {1056, 556}}, {0, 0}, {100, 50}, {0, 0}, zoom);
}

const SheetPalette kLight = sheet_palette(false);

void paint(R& painter, const std::vector<Layer>& layers, double zoom = 1.0, bool dim = true, bool label = true,
           const SheetFillTriangles* fills = nullptr) {
    draw_sheet_layers(painter, layers, ten_per_mm(zoom), kLight, dim, label, fills);
}

drawing_entity::Polyline square(std::optional<FaceTone> fill) {
    drawing_entity::Polyline p;
    p.points = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    p.closed = true;
    p.fill = fill;
    return p;
}

TEST(DrawingSheetPaint, ShadingUnderHiddenUnderEverythingElseStably) {
    const std::vector<Layer> layers{{"VISIBLE", {drawing_entity::Line{{0, 0}, {1, 0}}}},
                                    {"HIDDEN", {drawing_entity::Line{{0, 1}, {1, 1}}}},
                                    {"FACE_SHADING", {square(FaceTone::Top)}},
                                    {"NOTES", {drawing_entity::Line{{0, 2}, {1, 2}}}},
                                    {"HIDDEN", {drawing_entity::Line{{0, 3}, {1, 3}}}}};
    EXPECT_EQ(sheet_layer_order(layers), (std::vector<std::size_t>{2, 1, 4, 0, 3}));

    R painter;
    paint(painter, layers);
    std::vector<std::size_t> kinds;
    for (const auto& c : painter.commands()) kinds.push_back(c.index());
    const std::size_t tri = R::Command(R::Triangles{}).index(), dash = R::Command(R::DashedPath{}).index(),
                      line = R::Command(R::Line{}).index();
    EXPECT_EQ(kinds, (std::vector<std::size_t>{tri, dash, dash, line, line}));
    const auto dashed = painter.all<R::DashedPath>();
    EXPECT_FLOAT_EQ(dashed[0].points[0].y, sheet_to_screen(ten_per_mm(), {0, 1}).y);
    EXPECT_FLOAT_EQ(dashed[1].points[0].y, sheet_to_screen(ten_per_mm(), {0, 3}).y);
}

TEST(DrawingSheetPaint, EachLayersPenGivesWidthInkAndDashes) {
    struct Case {
        const char* layer;
        bool dashed;
        float width;
        std::size_t ink;
        std::vector<float> pattern;
    };
    const Case cases[] = {
        {"VISIBLE", false, 5.0f, 3, {}},
        {"HIDDEN", true, 2.5f, 3, {30, 15}},
        {"CENTERLINES", true, 1.8f, 5, {80, 20, 10, 20}},
        {"BEND", true, 1.8f, 4, {60, 20, 10, 20}},
        {"CUTTING_PLANE", false, 2.5f, 3, {}},  // phantom is drawn solid
        {"MY_OWN_LAYER", false, 2.5f, 3, {}},   // no pen: the 0.25 mm pen, class 0
    };
    for (const auto& c : cases) {
        R painter;
        paint(painter, {{c.layer, {drawing_entity::Line{{0, 0}, {10, 0}}}}});
        ASSERT_EQ(painter.commands().size(), 1u) << c.layer;
        const Color32 ink = kLight.entries[c.ink];
        if (c.dashed) {
            const auto d = painter.all<R::DashedPath>().at(0);
            EXPECT_EQ(d.pattern, c.pattern) << c.layer;
            EXPECT_FLOAT_EQ(d.stroke.width, c.width) << c.layer;
            EXPECT_EQ(d.stroke.color, ink) << c.layer;
            EXPECT_EQ(d.points.size(), 2u) << c.layer;
        } else {
            const auto l = painter.all<R::Line>().at(0);
            EXPECT_FLOAT_EQ(l.stroke.width, c.width) << c.layer;
            EXPECT_EQ(l.stroke.color, ink) << c.layer;
        }
    }
    // Thin strokes keep their minimum: 1.8 for the 0.5 mm pen, 1.0 for the others.
    EXPECT_FLOAT_EQ(sheet_stroke_width(layer_pen("VISIBLE"), 2.0), 1.8f);
    EXPECT_FLOAT_EQ(sheet_stroke_width(layer_pen("NOTES"), 2.0), 1.0f);
    EXPECT_FLOAT_EQ(sheet_stroke_width(std::nullopt, 2.0), 1.0f);
}

TEST(DrawingSheetPaint, ArcSweepAndTessellationBounds) {
    struct Sweep {
        double start, end;
        bool clockwise;
        double sweep;
    };
    const Sweep sweeps[] = {{0, kPi / 2, false, kPi / 2},
                            {kPi / 2, 0, false, 3 * kPi / 2},
                            {kPi / 2, 0, true, -kPi / 2},
                            {0, kPi / 2, true, -3 * kPi / 2},
                            {1, 1, false, 0},
                            {-kPi, 3 * kPi, false, 0}};
    for (const auto& s : sweeps)
        EXPECT_NEAR(sheet_arc_sweep({{0, 0}, 1, s.start, s.end, s.clockwise}), s.sweep, 1e-12) << s.start;

    EXPECT_EQ(sheet_arc_segments(2 * kPi, 0, 10), 16);
    EXPECT_EQ(sheet_arc_segments(2 * kPi, 1e9, 640), 512);
    EXPECT_EQ(sheet_arc_segments(kPi / 2, 10, 10), 40);
    EXPECT_EQ(sheet_arc_segments(1, std::numeric_limits<double>::infinity(), 10), 16);

    // Dashed: a circle of radius 0 still has 16 segments; an arc at the largest zoom at most 512.
    R painter;
    paint(painter, {{"HIDDEN", {drawing_entity::Circle{{5, 5}, 0}, drawing_entity::Arc{{5, 5}, 1000, 0, 3, false}}}},
          64.0);
    const auto dashed = painter.all<R::DashedPath>();
    ASSERT_EQ(dashed.size(), 2u);
    EXPECT_EQ(dashed[0].points.size(), 17u);
    EXPECT_EQ(dashed[1].points.size(), 513u);
    // A closed dashed polyline comes back to its first point.
    R closed;
    paint(closed, {{"HIDDEN", {square(std::nullopt)}}});
    const auto loop = closed.all<R::DashedPath>().at(0).points;
    ASSERT_EQ(loop.size(), 5u);
    EXPECT_EQ(loop.front(), loop.back());
}

// The canvas arc steps: each point from its own angle, mapped onto the screen, the last one exactly
// on the end angle; an empty range adds nothing.
TEST(DrawingSheetPaint, CanvasArcPointsAreMappedStepByStep) {
    const SheetViewTransform t = ten_per_mm();
    std::vector<Pos2> points;
    canvas_arc_points(points, t, {50, 25}, 10, 0, kPi / 2, 8, 0, 8);
    ASSERT_EQ(points.size(), 9u);
    for (const auto& [got, want] :
         {std::pair{points.front(), Point2{60, 25}}, std::pair{points.back(), Point2{50, 35}}}) {
        EXPECT_NEAR(got.x, sheet_to_screen(t, want).x, 1e-3);
        EXPECT_NEAR(got.y, sheet_to_screen(t, want).y, 1e-3);
    }
    canvas_arc_points(points, t, {50, 25}, 10, 0, kPi / 2, 8, 9, 8);
    EXPECT_EQ(points.size(), 9u);
}

TEST(DrawingSheetPaint, FillsAreOneMeshInTheirToneAndArrowheadsAreFilled) {
    struct Case {
        FaceTone tone;
        std::size_t entry;
    };
    for (const Case c :
         {Case{FaceTone::Top, 6}, Case{FaceTone::Side, 7}, Case{FaceTone::End, 8}, Case{FaceTone::Hole, 0}}) {
        R painter;
        paint(painter, {{"FACE_SHADING", {square(c.tone)}}});
        ASSERT_EQ(painter.commands().size(), 1u) << "no outline";
        const auto mesh = painter.all<R::Triangles>().at(0);
        EXPECT_EQ(mesh.vertices.size(), 6u);
        EXPECT_EQ(mesh.fill, kLight.entries[c.entry]);
    }

    // Cached triangles are painted as given, without triangulating again.
    const std::vector<Layer> layers{{"FACE_SHADING", {square(FaceTone::Top)}}};
    SheetFillTriangles cached = sheet_fill_triangles(layers);
    ASSERT_EQ(cached.by_layer.at(0).at(0).size(), 2u);
    cached.by_layer[0][0] = {SheetTriangle{Point2{0, 0}, Point2{1, 0}, Point2{0, 1}}};
    R from_cache;
    paint(from_cache, layers, 1.0, true, true, &cached);
    const auto mesh = from_cache.all<R::Triangles>().at(0);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[1], sheet_to_screen(ten_per_mm(), {1, 0}));

    drawing_entity::Polyline head;
    head.points = {{0, 0}, {3, 1}, {3, -1}};
    head.closed = true;
    R arrows;
    paint(arrows, {{"DIMENSIONS", {head}}, {"VISIBLE", {head}}});
    ASSERT_EQ(arrows.all<R::ConvexFill>().size(), 1u) << "only on the medium-ink continuous layer";
    EXPECT_EQ(arrows.all<R::ConvexFill>()[0].fill, kLight.entries[4]);
    const auto outlines = arrows.all<R::Path>();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_TRUE(outlines[0].closed);
    EXPECT_EQ(outlines[0].stroke.color, kLight.entries[4]);
    EXPECT_EQ(outlines[1].stroke.color, kLight.entries[3]);
}

TEST(DrawingSheetPaint, TextsTakeFontAndColourFromTheirRole) {
    struct Case {
        const char* layer;
        TextRole role;
        bool dim, label;
        FontFamily family;
        std::size_t colour;
        bool spaced;
    };
    const FontFamily dim = FontFamily::named("archivo-dim"), label = FontFamily::named("archivo-label"),
                     plain = FontFamily::proportional();
    const Case cases[] = {
        {"DIMENSIONS", TextRole::Auto, true, true, dim, 3, false},
        {"BALLOONS", TextRole::Auto, true, true, dim, 3, false},
        {"HOLE_CALLOUTS", TextRole::Auto, false, true, plain, 3, false},
        {"VIEW_LABELS", TextRole::Auto, true, true, label, 5, true},
        {"VIEW_LABELS", TextRole::Auto, true, false, plain, 5, false},
        {"VIEW_LABELS", TextRole::Note, true, true, plain, 3, false},
        {"NOTES", TextRole::Label, true, true, label, 5, true},
        {"CENTERLINES", TextRole::Auto, true, true, plain, 3, false},  // ink class 2, text entry 3
    };
    for (const auto& c : cases) {
        R painter;
        paint(painter, {{c.layer, {drawing_entity::Text{{30, 20}, "A-A", 2.5, 0.5, c.role}}}}, 1.0, c.dim, c.label);
        const auto text = painter.all<R::RotatedText>().at(0);
        EXPECT_EQ(text.font.family, c.family) << c.layer;
        EXPECT_EQ(text.color, kLight.entries[c.colour]) << c.layer;
        EXPECT_FLOAT_EQ(text.font.size, 25.0f);
        EXPECT_FLOAT_EQ(text.letter_spacing, c.spaced ? 0.12f * 25.0f : 0.0f) << c.layer;
        EXPECT_FLOAT_EQ(text.angle, 0.5f);
        EXPECT_EQ(text.anchor, sheet_to_screen(ten_per_mm(), {30, 20}));
    }
    EXPECT_FLOAT_EQ(sheet_text_font_request(0.1, 10, SheetFont::Default).size, 6.0f);
}

TEST(DrawingSheetPaint, PrimitivesMapArcsCirclesAndPolylinesOntoTheScreen) {
    const SheetViewTransform t = ten_per_mm(2.0);
    const Color32 pen = kLight.highlight;
    R painter;
    draw_sheet_primitive(painter, drawing_entity::Arc{{50, 25}, 10, kPi / 2, 0, true}, t, {pen, 1.5f});
    draw_sheet_primitive(painter, drawing_entity::Circle{{50, 25}, 3}, t, {pen, 1.5f});
    drawing_entity::Polyline two;
    two.points = {{0, 0}, {5, 5}};
    two.closed = true;
    draw_sheet_primitive(painter, two, t, {pen, 1.5f});

    const auto arc = painter.all<R::Arc>().at(0);
    EXPECT_FLOAT_EQ(arc.radius, 200.0f);
    EXPECT_EQ(arc.segments, sheet_arc_segments(-kPi / 2, 10, 20));
    const auto pts = arc_points(arc.center, arc.radius, arc.start_angle, arc.sweep, arc.segments);
    for (const auto& [got, want] : {std::pair{pts.front(), Point2{50, 35}}, std::pair{pts.back(), Point2{60, 25}}}) {
        EXPECT_NEAR(got.x, sheet_to_screen(t, want).x, 1e-2);
        EXPECT_NEAR(got.y, sheet_to_screen(t, want).y, 1e-2);
    }
    EXPECT_FLOAT_EQ(painter.all<R::CircleStroke>().at(0).radius, 60.0f);
    EXPECT_FALSE(painter.all<R::Path>().at(0).closed) << "two points never close";
    EXPECT_EQ(painter.all<R::Path>().at(0).stroke, (Stroke{1.5f, pen}));
}

}  // namespace
}  // namespace cad::ui
