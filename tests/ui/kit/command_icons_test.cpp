// Command icons: the command to icon id table (shared ids, payload tables), the icon id to shape
// and shape to atlas cell tables, which shapes have vector drawings, the choice between atlas art
// and vector drawing by colours and texture readiness, the grid square and minimum widths, the
// arrow primitive, the dot of the id without shape and the Revolved Cut badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/commands/command_registry.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/test_context.h"
#include "ui/kit/vector_icons.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {
namespace {

using K = CommandKind;

// Only the two colours are set; the other IconStyle fields keep their defaults. The choice matters
// to the painter: different colours let it use the atlas art, equal ones ask for the one-colour
// drawing.
IconStyle style(Color32 color, Color32 accent) {
    IconStyle s;
    s.color = color;
    s.accent = accent;
    return s;
}

TEST(CommandIconId, CommandsGiveTheirIconsAndShareWhereTheyShowTheSameThing) {
    struct Case {
        AppCommand command;
        int id;
    };
    const Case cases[] = {
        {K::ToggleSketches, 0},
        {command::sketch_on_plane(RefPlane::YZ), 0},
        {K::NewSketch3d, 1},
        {command::sketch_tool(SketchTool::Select), 4},
        {command::drawing_tool(DrawingTool::Select), 4},
        {command::sketch_tool(SketchTool::Rectangle), 10},
        {command::sketch_tool(SketchTool::CenterRectangle), 8},
        {command::sketch_tool(SketchTool::Dimension), 20},
        {command::sketch_tool(SketchTool::Conic), 19},
        {K::ExitSketch, 30},
        {K::DrawingReturnToModel, 30},
        {K::BeginRevolve, 34},
        {K::BeginRevolvedCut, 35},
        {K::BeginHoleWizard, 38},
        {K::Delete, 96},
        {K::Undo, 94},
        {K::Customize, 98},
        {K::Options, 98},
        {K::IsolateComponents, 83},
        {K::ExitIsolate, 83},
        {K::NewConfiguration, 100},
        {K::SwitchToBaseConfiguration, 100},
        {K::DeleteActiveConfiguration, 100},
        {command::switch_configuration(3), 100},
        {command::drawing_tool(DrawingTool::FlatPattern), 59},
        {command::drawing_tool(DrawingTool::Dimension), 61},
        {K::DrawingDimension, 61},
        {command::drawing_tool(DrawingTool::Chained), 124},
        {command::drawing_tool(DrawingTool::ModelView), 133},
        {command::standard_view(StandardView::Front), 127},
        {command::standard_view(StandardView::Bottom), 132},
        {command::standard_view(StandardView::Isometric), 133},
        {command::display_mode(DisplayMode::Shaded), 69},
        {command::display_mode(DisplayMode::Wireframe), 71},
        {command::open_recent(2), 93},
        {K::ImportStep, 103},
        {K::ScaleEntities, 126},
        {K::CloseDocument, 136},
        {K::Exit, 137},
    };
    // One loop covers commands that are a bare kind and commands that carry a payload; the debug
    // text names the failing one, since several rows expect the same id.
    for (const auto& c : cases) EXPECT_EQ(command_icon_id(c.command), c.id) << command_debug_text(c.command);

    // Every command kind lands inside the numbering that has shapes.
    for (std::size_t k = 0; k < kCommandKindCount; ++k) {
        // The command is built from the kind alone, so a kind that normally carries a payload is
        // looked up without one and must still give an id in range. The cast relies on the kinds
        // being numbered from 0 without gaps.
        EXPECT_LE(command_icon_id(AppCommand(static_cast<K>(k))), kLastCommandIconId) << k;
    }
}

// Three numberings meet here: command icon id, shape and atlas cell. They overlap, so a mix-up
// still finds something: 94 is Undo's command icon id, but as a shape it has cell 37. The lookups
// therefore have to be chained in order, id to shape to cell.
TEST(CommandIconVector, IdsMapToShapesAndShapesToAtlasCells) {
    struct Case {
        int command_icon;
        int vector;
    };
    const Case vectors[] = {{0, 6},    {2, 6},     {18, 74},   {30, 24},   {34, 27},   {35, 27},   {67, 80},
                            {68, 62},  {76, 0},    {87, 3},    {93, 2},    {96, 79},   {97, 76},   {102, 94},
                            {103, 98}, {126, 121}, {127, 128}, {134, 135}, {135, 135}, {136, 123}, {137, 24}};
    // Several ids may share a shape: 34 and 35 both give 27, and 30 and 137 both give 24. What
    // tells such commands apart has to be added when the icon is painted.
    for (const auto& c : vectors) EXPECT_EQ(command_icon_vector(c.command_icon), c.vector) << c.command_icon;
    // An id that has no shape and an id beyond the table give the same answer, so a caller needs a
    // single check against kNoIcon.
    EXPECT_EQ(command_icon_vector(kNoVectorCommandIcon), kNoIcon);
    EXPECT_EQ(command_icon_vector(200), kNoIcon);

    struct Cell {
        int vector;
        int cell;
    };
    const Cell cells[] = {{0, 175},   {1, 255},   {17, 7},   {21, 124}, {25, 138},  {33, 146},  {34, 61},
                          {37, 255},  {42, 55},   {45, 154}, {51, 160}, {52, 255},  {58, 255},  {65, 55},
                          {71, 0},    {92, 255},  {94, 37},  {96, 255}, {98, 89},   {103, 94},  {107, 98},
                          {108, 106}, {117, 115}, {118, 83}, {121, 81}, {122, 178}, {126, 151}, {135, 189}};
    // The rows expecting 255 are shapes without atlas art. The loop further down accepts only
    // cells below 200 or kNoIcon, so kNoIcon has to be 255 for both checks to hold.
    for (const auto& c : cells) EXPECT_EQ(vector_icon_atlas_cell(c.vector), c.cell) << c.vector;
    EXPECT_EQ(vector_icon_atlas_cell(kVectorIconCount), kNoIcon);

    // As an atlas cell, Undo's command icon id would show the Export STL art; the id goes through
    // its shape instead.
    EXPECT_EQ(vector_icon_atlas_cell(command_icon_vector(command_icon_id(K::Undo))), 190);
    for (int v = 0; v < kVectorIconCount; ++v) {
        const int cell = vector_icon_atlas_cell(static_cast<VectorIconId>(v));
        EXPECT_TRUE(cell < 200 || cell == kNoIcon) << v;
        // An atlas-only shape has no vector drawing to fall back on, so without a cell it could
        // not be drawn at all.
        if (vector_icon_is_atlas_only(static_cast<VectorIconId>(v))) {
            EXPECT_NE(cell, kNoIcon) << v;
        }
    }
}

// Equal colour and accent never consult the atlas, so this draws the vector shape or nothing.
std::vector<RecordingPainter::Command> draw_one_colour(UiContext& ctx, VectorIconId id, Rect rect) {
    // A new painter for each call keeps the recorded commands to this one shape. An empty list
    // means that nothing was drawn.
    RecordingPainter painter;
    const Color32 c = Color32::opaque(10, 20, 30);
    paint_vector_icon(ctx, painter, rect, id, style(c, c));
    return painter.commands();
}

TEST(VectorIcons, EveryShapeButTheAtlasOnlyOnesHasAVectorDrawing) {
    // No atlas loader is installed in this context, and the test depends on that: an atlas-only
    // shape does draw its art for equal colours once the texture is there, as shape 3 shows in the
    // next test.
    TestUi ui(false);
    const Rect rect = Rect::from_min_size({0, 0}, {24, 24});
    for (int v = 0; v < kVectorIconCount; ++v) {
        const auto id = static_cast<VectorIconId>(v);
        const auto drawn = draw_one_colour(ui.ctx(), id, rect);
        // The equality works both ways: it fails for an ordinary shape that draws nothing and for
        // an atlas-only shape that draws something.
        EXPECT_EQ(drawn.empty(), vector_icon_is_atlas_only(id)) << "vector icon " << v;
    }
    // Shapes that share a drawing draw the same thing.
    const std::vector<std::vector<int>> shared{{14, 108},          {22, 94, 118, 119}, {24, 123},
                                               {31, 71, 113},      {42, 111, 127},     {44, 95, 110, 115},
                                               {61, 80, 128, 135}, {62, 81, 82, 83},   {68, 120, 121}};
    for (const auto& ids : shared) {
        const auto first = draw_one_colour(ui.ctx(), static_cast<VectorIconId>(ids[0]), rect);
        for (int other : ids) {
            // Sameness is judged by the number of recorded commands, not by their coordinates. The
            // first id of a group is also compared with itself, which always holds.
            EXPECT_EQ(draw_one_colour(ui.ctx(), static_cast<VectorIconId>(other), rect).size(), first.size()) << other;
        }
    }
    // Fillet and chamfer are one painter with two variants.
    EXPECT_NE(draw_one_colour(ui.ctx(), 30, rect).size(), draw_one_colour(ui.ctx(), 31, rect).size());
}

TEST(VectorIcons, TwoColourRequestsUseTheAtlasOnceItsTextureIsReady) {
    TestUi ui(false);
    const Rect rect = Rect::from_min_size({4, 4}, {24, 24});
    // The two styles differ only in the accent, so a change between atlas art and vector drawing
    // below comes from the colours alone.
    const IconStyle two = style(Color32::opaque(88, 124, 168), Color32::opaque(205, 145, 50));
    const IconStyle one = style(two.color, two.color);

    // Before the atlas exists: the extrude shape comes from its vector painter; Save has no shape.
    RecordingPainter before;
    EXPECT_TRUE(paint_vector_icon(ui.ctx(), before, rect, 25, two));
    EXPECT_TRUE(before.all<RecordingPainter::Image>().empty());
    EXPECT_FALSE(before.all<RecordingPainter::Line>().empty());
    EXPECT_FALSE(paint_vector_icon(ui.ctx(), before, rect, 3, two)) << "atlas only, atlas not loaded";

    // No frame runs between this call and the next paint, so the art has to be available as soon
    // as the loader is installed.
    install_atlas_loader(ui.ctx());
    RecordingPainter atlas;
    EXPECT_TRUE(paint_vector_icon(ui.ctx(), atlas, rect, 25, two));
    const auto images = atlas.all<RecordingPainter::Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(atlas.commands().size(), 1u) << "the art replaces the vector drawing";
    // Cell 138 is the one the shape table gives for shape 25. The white tint checked next leaves
    // the colours of the art unchanged.
    EXPECT_EQ(images[0].uv, atlas_cell_uv(138));
    EXPECT_EQ(images[0].tint, Color32::opaque(255, 255, 255));

    RecordingPainter vector;
    EXPECT_TRUE(paint_vector_icon(ui.ctx(), vector, rect, 25, one));
    EXPECT_TRUE(vector.all<RecordingPainter::Image>().empty()) << "one colour never consults the atlas";

    // An atlas-only shape fades its art by the colour's alpha, in the centred square.
    RecordingPainter faded;
    // Only the alpha of this colour reaches the art: the expected tint is white at alpha 128 with
    // premultiplied channels, so 128 four times, and the 60s do not appear in it.
    const Color32 half{60, 60, 60, 128};
    EXPECT_TRUE(paint_vector_icon(ui.ctx(), faded, Rect::from_min_size({0, 0}, {40, 24}), 3, style(half, half)));
    const auto art = faded.all<RecordingPainter::Image>();
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(art[0].tint, (Color32{128, 128, 128, 128}));
    // The square takes the shorter side, 24, and is centred in the width of 40: (40 - 24) / 2 = 8,
    // so it runs from x = 8 to x = 32.
    EXPECT_EQ(art[0].rect, (Rect{{8, 0}, {32, 24}}));
    EXPECT_EQ(art[0].uv, atlas_cell_uv(177));
}

TEST(VectorIcons, TheGridSitsInTheCentredSquareAndStrokesKeepOnePoint) {
    TestUi ui(false);
    const Color32 c = Color32::opaque(1, 2, 3);
    // Line: (5,19)-(19,5) with dots of radius 1.6 at both ends.
    RecordingPainter p24;
    // The rect is taller than wide, so the 24 point square starts (48 - 24) / 2 = 12 below the
    // top. The grid point (5, 19) then lands at x = 100 + 5 and y = 50 + 12 + 19.
    paint_vector_icon(ui.ctx(), p24, Rect::from_min_size({100, 50}, {24, 48}), 8, style(c, c));
    const auto lines = p24.all<RecordingPainter::Line>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, (Pos2{105, 50 + 12 + 19}));
    EXPECT_FLOAT_EQ(lines[0].stroke.width, 2.0f) << "unit 1 point at 24 points";

    RecordingPainter p16;
    paint_vector_icon(ui.ctx(), p16, Rect::from_min_size({0, 0}, {16, 16}), 16, style(c, c));
    const auto cross = p16.all<RecordingPainter::Line>();
    ASSERT_EQ(cross.size(), 2u);
    // Widths shrink with the square: this shape's strokes are 0.8 of the usual 2, so at 16 points
    // they are 1.6 * 16 / 24, about 1.07, still above the minimum of 1.
    EXPECT_NEAR(cross[0].stroke.width, 0.8f * 2.0f * 16.0f / 24.0f, 1e-5f);
    RecordingPainter p8;
    paint_vector_icon(ui.ctx(), p8, Rect::from_min_size({0, 0}, {8, 8}), 8, style(c, c));
    // Scaled alone, the stroke would be 2 * 8 / 24, about 0.67, and the dot radius 1.6 * 8 / 24,
    // about 0.53. Both are raised to 1 point.
    EXPECT_FLOAT_EQ(p8.all<RecordingPainter::Line>()[0].stroke.width, 1.0f) << "never thinner than 1 point";
    for (const auto& d : p8.all<RecordingPainter::CircleFilled>()) EXPECT_FLOAT_EQ(d.radius, 1.0f);
}

TEST(VectorIcons, AnArrowWithCoincidentEndsHasNoHead) {
    RecordingPainter painter;
    const Color32 c = Color32::opaque(9, 9, 9);
    // With the origin at zero and a unit of 1, grid coordinates equal painted points, so the
    // expected values below can be read directly.
    IconPen pen(painter, IconGrid{{0, 0}, 1.0f}, style(c, c));
    pen.arrow({5, 5}, {5, 5});
    EXPECT_EQ(painter.all<RecordingPainter::Line>().size(), 1u);
    EXPECT_TRUE(painter.all<RecordingPainter::ConvexFill>().empty());
    pen.arrow({0, 0}, {10, 0});
    // The painter still holds the first arrow's commands, so one head in total also confirms that
    // the arrow without a direction added none.
    const auto heads = painter.all<RecordingPainter::ConvexFill>();
    ASSERT_EQ(heads.size(), 1u);
    // The tip is the end point. The base lies 3.5 back along the shaft, at x = 6.5, and reaches
    // 1.75 to each side of it.
    EXPECT_EQ(heads[0].points, (std::vector<Pos2>{{10, 0}, {6.5f, 1.75f}, {6.5f, -1.75f}}));
}

TEST(CommandIcons, TheIdWithoutShapeIsADotAndRevolvedCutCarriesItsBadge) {
    TestUi ui(false);
    const Color32 c = Color32::opaque(50, 60, 70);
    const Rect rect = Rect::from_min_size({0, 0}, {20, 30});
    RecordingPainter dot;
    paint_command_icon(ui.ctx(), dot, rect, kNoVectorCommandIcon, c);
    ASSERT_EQ(dot.commands().size(), 1u);
    const auto disc = dot.all<RecordingPainter::CircleFilled>().at(0);
    EXPECT_EQ(disc.center, (Pos2{10, 15}));
    EXPECT_FLOAT_EQ(disc.radius, 7.0f);

    const Rect square = Rect::from_min_size({0, 0}, {25, 25});
    RecordingPainter revolve, cut;
    paint_command_icon(ui.ctx(), revolve, square, command_icon_id(K::BeginRevolve), c);
    paint_command_icon(ui.ctx(), cut, square, command_icon_id(K::BeginRevolvedCut), c);
    // The plain revolve shape strokes no circle, so a ring found in the cut icon can only belong
    // to the badge.
    EXPECT_TRUE(revolve.all<RecordingPainter::CircleStroke>().empty());
    const auto rings = cut.all<RecordingPainter::CircleStroke>();
    ASSERT_EQ(rings.size(), 1u);
    // The badge sits in the lower right corner: 19.5 + 5 = 24.5, half a point inside the 25 point
    // square.
    EXPECT_EQ(rings[0].center, (Pos2{19.5f, 19.5f}));
    EXPECT_FLOAT_EQ(rings[0].radius, 5.0f);
    EXPECT_EQ(cut.commands().size(), revolve.commands().size() + 2) << "ring and minus on the same shape";

    // The compact form fills the disc with the accent and draws ring and minus in the surface.
    const IconPalette& light = theme_palette(false);
    RecordingPainter compact;
    paint_command_icon_small(ui.ctx(), compact, square, command_icon_id(K::BeginRevolvedCut), light);
    const auto fills = compact.all<RecordingPainter::CircleFilled>();
    ASSERT_FALSE(fills.empty());
    // The badge is painted after the shape, so its disc is the last filled circle and its minus
    // the last line, whatever the shape itself records before them.
    EXPECT_EQ(fills.back().fill, light.icon_accent);
    EXPECT_EQ(compact.all<RecordingPainter::Line>().back().stroke.color, light.surface);
}

TEST(CommandIcons, ExitAndExitSketchShareTheShapeWithAThemeGreenArrow) {
    TestUi ui(false);
    EXPECT_NE(command_icon_id(K::Exit), command_icon_id(K::ExitSketch));
    EXPECT_EQ(command_icon_vector(command_icon_id(K::Exit)), command_icon_vector(command_icon_id(K::ExitSketch)));
    auto arrow_colour = [&](const IconPalette& palette) {
        RecordingPainter p;
        // 137 is the command icon id of Exit in the table at the top. Its shape is shared with
        // Exit Sketch, and the arrow head is the first convex fill it records.
        paint_command_icon_small(ui.ctx(), p, Rect::from_min_size({0, 0}, {24, 24}), 137, palette);
        return p.all<RecordingPainter::ConvexFill>().at(0).fill;
    };
    // The green follows the theme: the dark palette gets the lighter one and the light palette the
    // darker one, so the arrow stands out on either surface.
    EXPECT_EQ(arrow_colour(theme_palette(true)), Color32::opaque(96, 190, 120));
    EXPECT_EQ(arrow_colour(theme_palette(false)), Color32::opaque(60, 140, 80));
}

// The icon arcs: one point per step from its own angle, the ends on the end angles; an empty range
// adds nothing.
TEST(IconArcPoints, StepsFromTheirOwnAngles) {
    std::vector<Pos2> quarter;
    icon_quarter_arc_points(quarter, 0, 8);
    // The two numbers are the first and last step, both included, so 0 to 8 gives nine points. The
    // arc has its centre at (11, 12) and radius 8, and goes from -90 degrees at (11, 4) to 0
    // degrees at (19, 12).
    ASSERT_EQ(quarter.size(), 9u);
    EXPECT_NEAR(quarter.front().x, 11, 1e-5);
    EXPECT_NEAR(quarter.front().y, 4, 1e-5);
    EXPECT_NEAR(quarter.back().x, 19, 1e-5);
    EXPECT_NEAR(quarter.back().y, 12, 1e-5);
    EXPECT_NEAR(quarter[4].x, 11 + 8 * std::cos(0.7853982f), 1e-5) << "halfway at -45 degrees";

    std::vector<Pos2> arc{{0, 0}};
    icon_arc_points(arc, {12, 12}, 6, 0, 180, 24, 0, 24);
    // The 24 steps from 0 to 180 degrees give 25 points, and the point already there makes 26. The
    // arc therefore starts at index 1, at 12 + 6 = 18.
    ASSERT_EQ(arc.size(), 26u) << "appended after what was there";
    EXPECT_NEAR(arc[1].x, 18, 1e-5);
    EXPECT_NEAR(arc.back().x, 6, 1e-5);
    EXPECT_NEAR(arc.back().y, 12, 1e-4);
    // Here the first step is greater than the last, 5 to 4 and then 9 to 8. Both calls must leave
    // the list as it was.
    icon_arc_points(arc, {12, 12}, 6, 0, 180, 24, 5, 4);
    icon_quarter_arc_points(arc, 9, 8);
    EXPECT_EQ(arc.size(), 26u);
}

}  // namespace
}  // namespace cad::ui
