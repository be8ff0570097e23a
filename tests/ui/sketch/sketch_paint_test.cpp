// Painting the sketch being edited, through the recording painter:
// - each entity's stroke by state: free, fully defined, construction (grey even when fully
//   defined), revolve axis, selected, highlighted by the selected relation or by what the
//   relations panel points at, hovered, hovered and selected, hovered while the Dimension tool is
//   active (purple in either theme, even selected);
// - the arrows of the motion picked under "Remaining freedom", one per point it moves;
// - the origin marker and axes, the origin entity itself left out, and the word "Origin" clear
//   of the badges of the relations on it;
// - curve flattening: 16 segments for a circle 2 pixels across, 512 for one of 1000 pixels, one
//   segment per 4 pixels of a large arc, construction circles drawing every other segment;
// - construction dashes of 5 units (0-5 and 10-12 of a 12-unit line, nothing under 1e-9), and
//   the cap that keeps an enormous line from making millions of dashes, in sketch units and on
//   the screen alike;
// - points: dots, vertex-linked squares in the theme's warning colour while their link is lost
//   (until selected), point markers of selected and hovered points;
// - spline control polygons and markers, a spline of one point only its square;
// - previews in the translucent preview stroke, snap markers by snap kind;
// - the grid of relation buttons at two scales.
#include "ui/sketch/sketch_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "sketch/edit.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"
#include "sketch_fixture.h"
#include "ui/kit/theme_visuals.h"
#include "ui/sketch/relations_panel_edits.h"
#include "ui/sketch/sketch_badges.h"
#include "ui/sketch/sketch_paint_curves.h"
#include "ui/sketch/sketch_paint_glyphs.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

using R = RecordingPainter;
using cad::operator+;
using cad::operator-;
using cad::operator*;

// The pixel numbers expected below come from one mapping, with the fixture's camera: the sketch
// origin lands at (200, 100), a sketch unit is half a pixel, and y is flipped. So sketch point
// (10, 10) is drawn at (200 + 5, 100 - 5) = (205, 95). Changing the view or the camera moves every
// such number.
const Rect& kView = test::kSketchView;
// The colour of selected items, of relation highlights and of motion arrows; the tests find such
// strokes by exact match, alpha included.
constexpr Color32 kOrange{255, 170, 40, 255};
// The stroke of an ordinary entity that is not yet fully defined.
constexpr Color32 kFree{120, 200, 255, 255};

class SketchPaint : public test::SketchModeTest {
protected:
    // Each call paints the present state into a new recorder, so a test that changes the selection
    // or the sketch must call it again; a recording taken earlier does not follow.
    R paint() {
        R painter;
        paint_sketch(painter, ConstSketchContext{state}, kView, Plane::xy(), id);
        return painter;
    }
    // The lines drawn in one colour (the axes and the origin have colours of their own).
    std::vector<R::Line> lines_in(const R& painter, Color32 colour) {
        // Recording order is kept, so the first element is the line drawn first in that colour.
        // Some tests index into the result and rely on this.
        std::vector<R::Line> out;
        for (const auto& l : painter.all<R::Line>())
            if (l.stroke.color == colour) out.push_back(l);
        return out;
    }
};

TEST_F(SketchPaint, EntityStrokeByState) {
    const SketchEntityId line = add(sketch::Line{{10, 10}, {30, 10}});
    // Ties the line's own two ends together, so that selecting this relation has an entity to
    // highlight. It is added before the clean copy is taken, so its id stays valid in each case.
    const ConstraintId horizontal = sketch::add_constraint(
        sk(), sketch::Horizontal{{line, sketch::PointRoleKind::Start}, {line, sketch::PointRoleKind::End}});
    // References into the session, not copies: the loop resets the state by assigning through
    // them, and the setup lambdas write to the same objects.
    SketchModeState& mode = sketch_mode(state.active_session());
    SketchTabState& tab = sketch_tab_state(state.active_session());
    const auto hover = [&] { mode.hover = SketchHoverHit{line, 0.1}; };
    const auto select = [&] { mode.sketch_selection = {line}; };
    struct Case {
        const char* what;
        std::function<void()> setup;
        Stroke expected;
    } cases[] = {
        {"free", [] {}, {1.8f, kFree}},
        {"fully defined", [&] { sk().solve_state.state = sketch::FullyConstrained{}; }, {1.8f, {40, 150, 70, 255}}},
        {"construction, fully defined",
         [&] {
             // The solve state is written by hand instead of running the solver, so the case tests
             // only the choice of colour. With both conditions set, the construction grey must win
             // over the green.
             sk().solve_state.state = sketch::FullyConstrained{};
             sk().entities.at(line).construction = true;
         },
         {1.8f, {120, 120, 120, 255}}},
        {"revolve axis", [&] { sk().revolve_axis = line; }, {1.8f, {235, 80, 80, 255}}},
        {"selected", select, {2.4f, kOrange}},
        {"highlighted by the selected relation", [&] { mode.selected_relation = horizontal; }, {1.8f, kOrange}},
        {"pointed at from the relations panel",
         [&] { tab.relations.hover_ids = std::vector<SketchEntityId>{line}; },
         {1.8f, kOrange}},
        {"hovered", hover, {2.4f, {255, 226, 160, 255}}},
        {"hovered and selected",
         [&] {
             // Hovered and selected strokes share the width 2.4, so the colour alone shows that
             // selection wins over hover.
             hover();
             select();
         },
         {2.4f, kOrange}},
        {"hovered with Dimension, selected, dark",
         [&] {
             // While Dimension is active the order turns round: the hover colour wins over the
             // selection. The loop restores the sketch, the mode and the tab but not the theme, so
             // the cases that set a theme stand last and each sets its own.
             hover();
             select();
             sketch_mode(state.active_session()).active_tool = SketchTool::Dimension;
             state.theme = ThemeMode::dark;
         },
         {2.4f, {169, 139, 255, 255}}},
        {"hovered with Dimension, light",
         [&] {
             hover();
             sketch_mode(state.active_session()).active_tool = SketchTool::Dimension;
             state.theme = ThemeMode::light;
         },
         {2.4f, {91, 31, 209, 255}}},
    };
    // Taken after the line and its relation exist. Restoring it drops the solve state,
    // construction flag and revolve axis that an earlier case set, while the ids captured by the
    // lambdas stay good.
    const sketch::Sketch clean = sk();
    for (const Case& c : cases) {
        sk() = clean;
        mode = SketchModeState{};
        tab = SketchTabState{};
        sketch_mode(state.active_session()).active_tool = SketchTool::Select;
        c.setup();
        const R painter = paint();
        std::vector<R::Line> at_line;
        // The line at sketch y = 10 is drawn at pixel y = 95, while the horizontal origin axis
        // lies at 100, so the height alone tells them apart. Only the first match is compared.
        for (const auto& l : painter.all<R::Line>())
            if (std::abs(l.a.y - 95.0f) < 1e-3f && std::abs(l.b.y - 95.0f) < 1e-3f) at_line.push_back(l);
        ASSERT_FALSE(at_line.empty()) << c.what;
        EXPECT_EQ(at_line.front().stroke, c.expected) << c.what;
        EXPECT_NEAR(at_line.front().a.x, 205.0f, 1e-3f) << c.what;
    }
}

TEST_F(SketchPaint, ThePickedMotionShowsArrowsOnThePointsItMoves) {
    add(sketch::Line{{10, 10}, {30, 10}});
    (void)sketch::solve_sketch_after_edit(sk());
    keep_motion_analysis(SketchContext{state}, id);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).relations.motion);
    // Counts arrowheads: each arrow adds one filled convex shape in the highlight colour, and its
    // shaft is not counted.
    const auto heads = [&] {
        const R painter = paint();
        std::size_t n = 0;
        for (const auto& f : painter.all<R::ConvexFill>()) n += f.fill == kOrange;
        return n;
    };
    EXPECT_EQ(heads(), 0u) << "no motion picked";
    // Writing the index straight into the cache stands for picking a motion in the panel; the
    // analysis is not run again between the paints.
    auto& cache = *sketch_tab_state(state.active_session()).relations.motion;
    for (std::size_t i = 0; i < cache.motions.size(); ++i) {
        cache.selected = i;
        EXPECT_EQ(heads(), cache.motions[i].arrows.size()) << cache.motions[i].label;
    }
}

TEST_F(SketchPaint, OriginAxesAndMarker) {
    const R painter = paint();
    const auto x_axis = lines_in(painter, {215, 62, 62, 255});
    ASSERT_EQ(x_axis.size(), 1u);
    // The axes have a fixed size in pixels, not in sketch units: 200 - 18 = 182 and 200 + 18 =
    // 218.
    EXPECT_NEAR(x_axis[0].a.x, 182.0f, 1e-3f) << "18 pixels each side";
    EXPECT_NEAR(x_axis[0].b.x, 218.0f, 1e-3f);
    EXPECT_EQ(x_axis[0].stroke.width, 1.6f);
    ASSERT_EQ(lines_in(painter, {40, 155, 86, 255}).size(), 1u);
    ASSERT_EQ(painter.all<R::RectFilled>().size(), 1u);
    // A square of 7 pixels centred on the origin: 3.5 to each side of (200, 100).
    EXPECT_EQ(painter.all<R::RectFilled>()[0].rect, (Rect{{196.5f, 96.5f}, {203.5f, 103.5f}}));
    ASSERT_EQ(painter.all<R::Text>().size(), 1u);
    const R::Text word = painter.all<R::Text>()[0];
    EXPECT_EQ(word.text, "Origin");
    // Below and left of the marker, ending 8 points short of it: clear of the badge that a relation
    // on the origin takes above and right of it.
    EXPECT_EQ(word.pos, (Pos2{192, 107}));
    // With this alignment the position is the right end and top of the word, so the text runs left
    // from x = 192, away from the marker.
    EXPECT_EQ(word.align, TextAlign::RightTop);
    const Pos2 badge = badge_centre({200, 100}, std::nullopt, 0, 1);
    EXPECT_GT(badge.x - 8, word.pos.x) << "the badge starts right of the word's end";
    EXPECT_TRUE(painter.all<R::CircleFilled>().empty()) << "the origin point entity is the marker, not a dot";
}

// Radii are in sketch units, so 4.0 is 2 pixels and 2000 is 1000 pixels. At one segment per 4
// pixels the small circle would get about 3, so the minimum of 16 applies; the large one would get
// about 1571 and stops at 512. The quarter arc is about 1571 pixels long, and 1571 / 4 gives 393.
TEST_F(SketchPaint, CurveSegmentCounts) {
    struct Case {
        const char* what;
        sketch::EntityGeo geo;
        bool construction;
        std::size_t segments;
    } cases[] = {
        {"circle 2 pixels in radius", sketch::Circle{{0, 0}, 4.0}, false, 16},
        {"circle 1000 pixels in radius", sketch::Circle{{0, 0}, 2000.0}, false, 512},
        {"quarter arc of 1000 pixels", sketch::Arc{{0, 0}, {2000, 0}, {0, 2000}}, false, 393},
        {"construction circle: every other segment", sketch::Circle{{0, 0}, 4.0}, true, 8},
    };
    for (const Case& c : cases) {
        sk() = sketch::new_sketch();
        add(c.geo, c.construction);
        // Construction geometry changes colour as well as pattern, so the count has to look for
        // the grey.
        const Color32 colour = c.construction ? Color32{120, 120, 120, 255} : kFree;
        EXPECT_EQ(lines_in(paint(), colour).size(), c.segments) << c.what;
    }
}

TEST_F(SketchPaint, ConstructionDashesAndTheirCap) {
    add(sketch::Line{{0, 50}, {12, 50}}, true);
    const auto dashes = lines_in(paint(), {120, 120, 120, 255});
    // Dash and gap are 5 units each: 0-5 is drawn, 5-10 is left out, and the dash from 10 is cut
    // at the line's end, 12. At half a pixel per unit that gives 200-202.5 and 205-206.
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_NEAR(dashes[0].a.x, 200.0f, 1e-3f);
    EXPECT_NEAR(dashes[0].b.x, 202.5f, 1e-3f);
    EXPECT_NEAR(dashes[1].a.x, 205.0f, 1e-3f);
    EXPECT_NEAR(dashes[1].b.x, 206.0f, 1e-3f);

    sk() = sketch::new_sketch();
    add(sketch::Line{{0, 50}, {1e-10, 50}}, true);
    EXPECT_TRUE(lines_in(paint(), {120, 120, 120, 255}).empty()) << "shorter than 1e-9 draws nothing";

    // Ten thousand kilometres in 5 mm dashes would be two billion pieces.
    sk() = sketch::new_sketch();
    add(sketch::Line{{-5e9, 50}, {5e9, 50}}, true);
    state.active_session().camera.distance = 1e12;
    const std::size_t capped = lines_in(paint(), {120, 120, 120, 255}).size();
    // The cap must thin the dashes out, not make the line vanish.
    EXPECT_GT(capped, 0u);
    // The limit counts dashes and gaps together, and only every other piece is drawn, hence the
    // half.
    EXPECT_LE(capped, kMaxDashPieces / 2);

    R screen;
    // Here the lengths are in screen points, not sketch units. The rest of the line, 18-20, falls
    // in a gap and draws nothing.
    paint_dashed_line(screen, {0, 0}, {20, 0}, kOrange, 1.0f, 6.0f);
    ASSERT_EQ(screen.all<R::Line>().size(), 2u) << "0-6 and 12-18";
    EXPECT_EQ(screen.all<R::Line>()[1].a.x, 12.0f);
    EXPECT_EQ(screen.all<R::Line>()[1].b.x, 18.0f);
    screen.clear();
    // Uncapped, this would be 1e9 / 6, about 167 million pieces.
    paint_dashed_line(screen, {0, 0}, {1e9f, 0}, kOrange, 1.0f, 6.0f);
    EXPECT_LE(screen.all<R::Line>().size(), kMaxDashPieces / 2);
}

TEST_F(SketchPaint, PointsLinksAndMarkers) {
    const SketchEntityId plain = add(sketch::Point{{20, 20}});
    const SketchEntityId linked = add(sketch::Point{{-20, 20}});
    const SketchEntityId line = add(sketch::Line{{10, -10}, {30, -10}});
    // An entry in this map is what turns the dot into a square; the diagnostic pushed next, naming
    // the same sketch and entity, marks the link as lost and brings the warning colour.
    sk().vertex_links[linked] = VertexRef{};
    state.active_session().sketch_diagnostics().push_back({"vertex not found", id, linked});
    state.theme = ThemeMode::light;
    sketch_mode(state.active_session()).sketch_selection = {PointRef{line, sketch::PointRoleKind::Start}};
    sketch_mode(state.active_session()).hover = SketchHoverHit{PointRef{line, sketch::PointRoleKind::End}, 0.0};

    R painter = paint();
    const auto dots = painter.all<R::CircleFilled>();
    ASSERT_EQ(dots.size(), 3u) << "the plain point, then the selected and the hovered point markers";
    EXPECT_EQ(dots[0].center, (Pos2{210, 90}));
    EXPECT_EQ(dots[0].radius, 3.0f);
    EXPECT_EQ(dots[1].center, (Pos2{205, 105}));
    EXPECT_EQ(dots[1].radius, 4.5f);
    EXPECT_EQ(dots[1].fill, kOrange);
    EXPECT_EQ(dots[2].center, (Pos2{215, 105}));
    EXPECT_EQ(dots[2].fill, (Color32{255, 226, 160, 255}));
    const auto squares = painter.all<R::RectStroke>();
    ASSERT_EQ(squares.size(), 2u) << "the origin outline and the linked point";
    // The linked point (-20, 20) lands at (190, 90), with 3.5 pixels to each side.
    EXPECT_EQ(squares[1].rect, (Rect{{186.5f, 86.5f}, {193.5f, 93.5f}}));
    EXPECT_EQ(squares[1].stroke, (Stroke{1.5f, theme_visuals(false).warn_fg_color}));

    sketch_mode(state.active_session()).sketch_selection = {linked};
    EXPECT_EQ(paint().all<R::RectStroke>()[1].stroke, (Stroke{1.5f, kOrange})) << "selected shows the selection";
    (void)plain;
}

TEST_F(SketchPaint, SplineHandles) {
    const SketchEntityId one = add(sketch::Spline{{{20, 20}}});
    // A spline without any points must be painted without failing and add nothing, which the
    // counts below confirm.
    add(sketch::Spline{});
    R painter = paint();
    ASSERT_EQ(painter.all<R::RectStroke>().size(), 2u) << "the origin and the one control point";
    EXPECT_EQ(painter.all<R::RectStroke>()[1].rect, (Rect{{205.5f, 85.5f}, {214.5f, 94.5f}}));
    EXPECT_TRUE(lines_in(painter, kFree).empty());

    // The geometry is replaced under the same id, so the id can still be selected further down.
    sk().entities.at(one).geo = sketch::Spline{{{0, 20}, {20, 40}, {40, 20}}};
    painter = paint();
    EXPECT_EQ(lines_in(painter, {150, 150, 150, 255}).size(), 2u) << "the control polygon";
    EXPECT_EQ(painter.all<R::RectStroke>().size(), 3u) << "squares at both ends";
    EXPECT_EQ(painter.all<R::CircleStroke>().size(), 1u) << "a circle at the inner point";
    EXPECT_EQ(lines_in(painter, kFree).size(), 128u) << "64 segments per span";
    sketch_mode(state.active_session()).sketch_selection = {one};
    // The first orange line belongs to the control polygon, which is drawn before the curve; hence
    // 1.4 and not the 2.4 of a selected entity.
    EXPECT_EQ(lines_in(paint(), kOrange).front().stroke.width, 1.4f) << "a selected spline's polygon";
}

TEST_F(SketchPaint, PreviewGeometry) {
    const std::vector<sketch::EntityGeo> preview{sketch::Line{{0, 20}, {40, 20}}, sketch::Point{{20, 40}}};
    R painter;
    paint_sketch_preview(painter, ConstSketchContext{state}, kView, Plane::xy(), preview);
    const Stroke stroke{2.0f, Color32::from_straight(255, 170, 40, 175)};
    // Exact counts also show that the preview call paints only the geometry it is given, without
    // the sketch, its axes or its origin.
    ASSERT_EQ(painter.all<R::Line>().size(), 1u);
    EXPECT_EQ(painter.all<R::Line>()[0].stroke, stroke);
    ASSERT_EQ(painter.all<R::CircleStroke>().size(), 1u);
    EXPECT_EQ(painter.all<R::CircleStroke>()[0].radius, 4.0f);
    EXPECT_EQ(painter.all<R::CircleStroke>()[0].center, (Pos2{210, 80}));
}

TEST(SnapMarkers, ShapeByKind) {
    using K = sketch::SnapKind;
    const Stroke thin{1.5f, {255, 210, 60, 255}};
    struct Case {
        K kind;
        bool origin;
        // How many primitives of each sort the marker records. The two "nearest" kinds add a dot
        // to the bar or ring, and the origin flag adds a ring around the endpoint's square.
        std::size_t lines, rects, rings, dots, paths;
    } cases[] = {
        {K::Endpoint, false, 0, 1, 0, 0, 0},      {K::PositionPoint, false, 0, 1, 0, 0, 0},
        {K::LineMidpoint, false, 0, 0, 0, 0, 1},  {K::CenterPoint, false, 0, 0, 1, 0, 0},
        {K::OnXAxis, false, 1, 0, 0, 0, 0},       {K::OnYAxis, false, 1, 0, 0, 0, 0},
        {K::NearestOnLine, false, 1, 0, 0, 1, 0}, {K::NearestOnCircle, false, 0, 0, 1, 1, 0},
        {K::Endpoint, true, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        R p;
        paint_snap_marker(p, {50, 50}, c.kind, c.origin);
        const auto what = static_cast<int>(c.kind);
        EXPECT_EQ(p.all<R::Line>().size(), c.lines) << what;
        EXPECT_EQ(p.all<R::RectStroke>().size(), c.rects) << what;
        EXPECT_EQ(p.all<R::CircleStroke>().size(), c.rings) << what;
        EXPECT_EQ(p.all<R::CircleFilled>().size(), c.dots) << what;
        EXPECT_EQ(p.all<R::Path>().size(), c.paths) << what;
    }
    R p;
    paint_snap_marker(p, {50, 50}, K::OnYAxis, false);
    EXPECT_EQ(p.all<R::Line>()[0].a, (Pos2{50, 44})) << "the Y axis bar stands upright";
    p.clear();
    paint_snap_marker(p, {50, 50}, K::Endpoint, false);
    EXPECT_EQ(p.all<R::RectStroke>()[0].rect, (Rect{{46, 46}, {54, 54}}));
    EXPECT_EQ(p.all<R::RectStroke>()[0].stroke, thin);
}

TEST(RelationGlyphs, ButtonGrid) {
    // Buttons of 44 with a gap of 2 and a margin of 4, six to a row. The second row starts at 4 +
    // 44 + 2 = 50; the width is 4 + 6 * 44 + 5 * 2 + 4 = 282 and the height 4 + 2 * 44 + 2 + 4 =
    // 98.
    const RelationButtonGrid seven = relation_button_cells(7, 1.0f);
    ASSERT_EQ(seven.buttons.size(), 7u);
    EXPECT_EQ(seven.buttons[0], (Rect{{4, 4}, {48, 48}}));
    EXPECT_EQ(seven.buttons[6].min, (Pos2{4, 50})) << "the seventh starts the second row";
    EXPECT_EQ(seven.size, (Pos2{282, 98}));
    // The button size is divided by the scale, 44 / 2 = 22, and then raised to the minimum of 28.
    EXPECT_EQ(relation_button_cells(1, 2.0f).buttons[0].width(), 28.0f) << "22 would be below the minimum";
    EXPECT_EQ(relation_button_cells(0, 1.0f).size, (Pos2{52, 52})) << "one empty cell";
    // A scale that is not a number gives the same button size as scale 1, so no NaN reaches the
    // layout.
    EXPECT_EQ(relation_button_cells(1, std::nanf("")).buttons[0].width(), 44.0f);
}

}  // namespace
}  // namespace cad::ui
