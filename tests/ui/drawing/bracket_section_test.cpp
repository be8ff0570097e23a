// Sections of the bracket's standard drawing as New Drawing makes it (Front below Top, Right
// beside Front, at 1:1), cut on the real kernel from the live part, with the cutting line drawn
// across the Top view through the centres of the two large holes:
// - "Place section to right" cuts along that line (the bracket's reference plane at the bottom
//   face would meet the corner rounds' arcs, which a cap cannot hatch), and places the section
//   right of the sheet's content; without a line it still cuts on the reference plane;
// - a click that would put the section over the Front view slides it along its projection line
//   until it and its label clear every view (on a sheet of either presentation), and the status
//   says what it was moved clear of; a click in the clear places it where clicked;
// - the outline the canvas shows under the pointer once the line is complete is the box the
//   section then takes for a click there, moved clear of the views as the section is, and a
//   frame with the pointer there draws it dashed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "drawing/view_bounds.h"
#include "support/bracket_part.h"
#include "support/rebuilt_block.h"
#include "support/recording_view_commands.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_active_sheet.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_placement_choices.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_canvas_pointer.h"
#include "ui/drawing/drawing_section_commands.h"
#include "ui/drawing/drawing_sheet_view.h"
#include "ui/kit/painter.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

constexpr double kEps = 1e-6;

SheetBox edge_box(const DrawingView& view) {
    SheetBox box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const ViewEdge& e : view.edges)
        for (const Point2& p : e.points) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
    return box;
}

// More than touching.
bool overlap(const SheetBox& a, const SheetBox& b) {
    return a.min.x < b.max.x - kEps && b.min.x < a.max.x - kEps && a.min.y < b.max.y - kEps && b.min.y < a.max.y - kEps;
}

class BracketSection : public ::testing::Test {
protected:
    void SetUp() override {
        const auto part = test::saved_bracket_part(dir.path());
        state.emplace(new_app_state(test::occt_services(), (dir.path() / "appdata").string()));
        open_document_file(*state, part, false);
        ASSERT_TRUE(test::settle(*state));
        execute_app_command(*state, AppCommand(CommandKind::NewDrawing));
        ASSERT_EQ(state->status_text, "Drawing sheet ready at 1:1");
        for (const DrawingView& v : dm().working.views) {
            if (v.name == "top") top = edge_box(v);
            if (v.name == "front") front = edge_box(v);
        }
        ASSERT_NEAR(top.max.x - top.min.x, test::kBracketLength, kEps);
        ASSERT_NEAR(top.max.y - top.min.y, test::kBracketWidth, kEps);
        ASSERT_GT(top.min.y, front.max.y) << "the Top view stands above the Front";
        dm().section_label = "SECTION A-A";
        set_drawing_tool(dm(), DrawingToolKind::Section);
    }

    DrawingModeState& dm() { return drawing_mode_state(state->active_session()); }

    // The Top view's sheet point of a model point (x, y) of the bracket.
    Point2 on_top(double x, double y) const {
        return {(top.min.x + top.max.x) / 2 + x, (top.min.y + top.max.y) / 2 + y};
    }

    // The line across the Top view through the centres of the two large holes.
    void draw_line_through_large_holes() {
        const Point2 a = on_top(-test::kBracketHoleX, test::kBracketHoleY);
        const Point2 b = on_top(test::kBracketHoleX, test::kBracketHoleY);
        EXPECT_EQ(place_drawing_view(DrawingContext{*state}, a.x, a.y),
                  "Section View: cutting line started on TOP at a centre; click its other end");
        EXPECT_EQ(place_drawing_view(DrawingContext{*state}, b.x, b.y),
                  "Section View: click beside the line where the section goes");
    }

    const DrawingView* section_view() const {
        for (const DrawingView& v : drawing_mode_state(state->active_session()).working.views)
            if (v.name == "SECTION A-A") return &v;
        return nullptr;
    }

    test::TempDir dir;
    std::optional<AppState> state;
    SheetBox top, front;
};

TEST_F(BracketSection, PlaceSectionToRightCutsAlongTheDrawnLine) {
    // Without a line the button cuts on the tool's plane: XY at 0, the bottom face, whose outline
    // holds the corner rounds' arcs.
    const std::string plane = place_section_to_right(DrawingContext{*state}, live_drawing_view_commands());
    EXPECT_TRUE(plane.starts_with("Section cap cannot be hatched")) << plane;
    EXPECT_EQ(section_view(), nullptr);

    draw_line_through_large_holes();
    const auto right = composed_right_edge(dm(), 0.0);
    ASSERT_TRUE(right);
    EXPECT_EQ(place_section_to_right(DrawingContext{*state}, live_drawing_view_commands()),
              "Placed SECTION A-A across the line on top");
    const DrawingView* section = section_view();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(section->section && section->section->line);
    // The plane runs through the line: along x, upright, at y = 15 of the bracket.
    const Plane& cut = section->section->plane;
    EXPECT_NEAR(std::abs(cut.x_axis[0]), 1, kEps);
    const Vec3 normal = cross(cut.x_axis, cut.y_axis);
    EXPECT_NEAR(std::abs(normal[1]), 1, kEps);
    EXPECT_NEAR(cut.origin[1], test::kBracketHoleY, kEps);
    // Cut along the bracket: 100 long, 20 high, its left edge 36.4 right of the content.
    const SheetBox box = edge_box(*section);
    EXPECT_NEAR(box.max.x - box.min.x, test::kBracketLength, 1e-3);
    EXPECT_NEAR(box.max.y - box.min.y, test::kBracketThickness, 1e-3);
    EXPECT_NEAR(box.min.x, *right + 36.4, 1e-3);
    EXPECT_TRUE(std::holds_alternative<section_line::None>(dm().section_line_state));
}

TEST_F(BracketSection, AClickOverAnotherViewSlidesTheSectionClearAlongItsProjectionLine) {
    draw_line_through_large_holes();
    // Between the Front and the Top view: the section, 20 high, would cover both.
    const double between = (front.max.y + top.min.y) / 2;
    const std::string placed = place_drawing_view(DrawingContext{*state}, 60, between);
    EXPECT_EQ(placed, "Placed SECTION A-A across the line on top, moved along its projection line clear of front, top")
        << placed;
    const DrawingView* section = section_view();
    ASSERT_NE(section, nullptr);
    const SheetBox box = edge_box(*section);
    // Still level with the Top view's x, below the Front view, clear of every other view with
    // the room each keeps for its label and dimensions.
    EXPECT_NEAR(box.min.x, top.min.x, 1e-3);
    EXPECT_NEAR(box.max.x, top.max.x, 1e-3);
    EXPECT_LT(box.max.y, front.min.y);
    const double s = 1;
    const auto footprints = view_boxes_from_geometry(dm().working.views, s);
    const auto mine = std::ranges::find(footprints, section->id, &ViewBox::view);
    ASSERT_NE(mine, footprints.end());
    for (const ViewBox& other : footprints) {
        if (other.view == section->id) continue;
        EXPECT_FALSE(overlap({mine->min, mine->max}, {other.min, other.max})) << "view " << other.view;
    }
}

TEST_F(BracketSection, TheSlidSectionsLabelPrintsUnderItAndInNoOtherView) {
    std::vector<SheetBox> others;
    for (const DrawingView& v : dm().working.views) others.push_back(edge_box(v));
    const DrawingModeState fresh = dm();
    for (const SheetFormatStyle style : {SheetFormatStyle::Legacy, SheetFormatStyle::Engineering}) {
        dm() = fresh;
        dm().working.format_style = style;
        draw_line_through_large_holes();
        ASSERT_TRUE(place_drawing_view(DrawingContext{*state}, 60, (front.max.y + top.min.y) / 2)
                        .starts_with("Placed SECTION A-A"));
        const DrawingView* section = section_view();
        ASSERT_NE(section, nullptr);
        const SheetBox box = edge_box(*section);
        const auto sheet = compose_active_sheet(dm(), {});
        ASSERT_TRUE(sheet) << sheet.error();
        std::size_t labels = 0;
        for (const Layer& layer : sheet->layers)
            for (const DrawingEntity& entity : layer.entities) {
                const auto* text = std::get_if<drawing_entity::Text>(&entity);
                if (!text || text->value.find("A-A") == std::string::npos) continue;
                ++labels;
                const Point2 at = text->position;
                EXPECT_LT(at.y, box.min.y) << layer.name;
                for (const SheetBox& other : others)
                    EXPECT_FALSE(other.min.x < at.x && at.x < other.max.x && other.min.y < at.y && at.y < other.max.y)
                        << layer.name << ": the label at " << at.x << ", " << at.y << " lies in a view";
            }
        EXPECT_EQ(labels, 1u) << static_cast<int>(style);
    }
}

TEST_F(BracketSection, AClickInTheClearPlacesTheSectionWhereClicked) {
    draw_line_through_large_holes();
    const std::string placed = place_drawing_view(DrawingContext{*state}, 60, top.max.y + 60);
    EXPECT_EQ(placed, "Placed SECTION A-A across the line on top");
    const DrawingView* section = section_view();
    ASSERT_NE(section, nullptr);
    const SheetBox box = edge_box(*section);
    EXPECT_NEAR((box.min.y + box.max.y) / 2, top.max.y + 60, 1e-3);
    EXPECT_NEAR(box.min.x, top.min.x, 1e-3);
}

TEST_F(BracketSection, TheOutlineUnderThePointerIsWhereTheSectionLands) {
    EXPECT_FALSE(section_outline_preview(dm(), {60, 200})) << "no outline before the line";
    draw_line_through_large_holes();
    const auto* line = std::get_if<section_line::Complete>(&dm().section_line_state);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->model_box) << "the box of what the section cuts is taken with the line";
    for (const double y : {top.max.y + 60, (front.max.y + top.min.y) / 2}) {
        const auto outline = section_outline_preview(dm(), {60, y});
        ASSERT_TRUE(outline) << y;
        const DrawingModeState kept = dm();
        ASSERT_TRUE(place_drawing_view(DrawingContext{*state}, 60, y).starts_with("Placed SECTION A-A")) << y;
        const DrawingView* section = section_view();
        ASSERT_NE(section, nullptr);
        const SheetBox box = edge_box(*section);
        // The box of what is cut is the bracket's own, a little larger where its rounded corners
        // would have been.
        EXPECT_NEAR(outline->min.x, box.min.x, 0.01) << y;
        EXPECT_NEAR(outline->max.x, box.max.x, 0.01) << y;
        EXPECT_NEAR(outline->min.y, box.min.y, 0.01) << y;
        EXPECT_NEAR(outline->max.y, box.max.y, 0.01) << y;
        dm() = kept;
    }
}

TEST_F(BracketSection, TheCanvasDrawsTheOutlineDashedUnderThePointer) {
    draw_line_through_large_holes();
    // 2 points per sheet millimetre.
    const SheetViewTransform transform = sheet_view_transform(Rect{{0, 0}, {856, 656}}, {0, 0}, {400, 300}, {0, 0}, 1);
    const Point2 pointer{60, top.max.y + 60};
    const auto outline = section_outline_preview(dm(), pointer);
    ASSERT_TRUE(outline);
    CanvasPointerFrame frame;
    frame.hover = frame.latest = sheet_to_screen(transform, pointer);
    RecordingPainter painter;
    test::RecordingViewCommands commands;
    drawing_canvas_pointer(DrawingContext{*state}, painter, transform, frame, commands,
                           {Color32::opaque(0x5b, 0x1f, 0xd1), false});
    const auto dashed = painter.all<RecordingPainter::DashedPath>();
    ASSERT_EQ(dashed.size(), 1u);
    const Pos2 a = sheet_to_screen(transform, outline->min);
    const Pos2 b = sheet_to_screen(transform, outline->max);
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    for (const Pos2& p : dashed[0].points) {
        EXPECT_TRUE(std::abs(p.x - left) < 1e-3f || std::abs(p.x - right) < 1e-3f) << p.x;
        EXPECT_TRUE(std::abs(p.y - a.y) < 1e-3f || std::abs(p.y - b.y) < 1e-3f) << p.y;
    }
    EXPECT_TRUE(commands.calls.empty()) << "hovering places nothing";
}

}  // namespace
}  // namespace cad::ui
