// The sketch context toolbar's decisions:
// - the buttons per selection (a table): relations that apply, then the dimension buttons of one
//   curve, then Fix or Unfix, Construction, Delete and Exit Sketch; nothing for no selection;
// - its grid: six buttons to a row, 44 points at scale 1 and 28 at scale 2;
// - where it stands: off the selected geometry first, then off the anchor, then off the rest;
// - how it fades with the pointer's distance;
// - what Fix, Construction, Delete and Radius do, with their undo steps (Radius on a point item
//   does nothing);
// - the widget: buttons named by their hover labels, a click (or assistive click) reported as
//   the chosen item, the slash over Unfix only, the items without a rectangle left out;
// - in the frame: it shows beside the selection, a click on a button runs it once and dismisses
//   the toolbar until the selection changes; held Shift hides it; a page in the left panel hides
//   it.
#include "ui/sketch/sketch_context_toolbar.h"
#include "ui/sketch/sketch_tool_switch.h"

#include <gtest/gtest.h>

#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "ui/commands/command_palette_state.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_paint_glyphs.h"
#include "ui/sketch/sketch_project_geometry.h"

namespace cad::ui {
namespace {

using A = ContextToolbarItem;
using sketch::PointRoleKind;

class ContextToolbarTest : public test::SketchModeTest {
protected:
    std::vector<A> actions(std::vector<SketchSelectionItem> items) {
        sketch_mode(state.active_session()).sketch_selection = std::move(items);
        return context_toolbar_actions(sk(), sketch_mode(state.active_session()).sketch_selection);
    }
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
};

TEST_F(ContextToolbarTest, ButtonsPerSelection) {
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 3}});
    const SketchEntityId other = add(sketch::Line{{0, 5}, {10, 9}});
    const SketchEntityId circle = add(sketch::Circle{{20, 0}, 4});
    const SketchEntityId fixed_line = add(sketch::Line{{0, -5}, {10, -5}}, false, true);
    const SketchEntityId point = add(sketch::Point{{3, 3}});
    const std::vector<A> tail{A::Construction, A::Delete, A::ExitSketch};
    const auto with_tail = [&](std::vector<A> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* name;
        std::vector<SketchSelectionItem> selection;
        std::vector<A> want;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"one free line", {line}, with_tail({A::MakeHorizontal, A::MakeVertical, A::SmartDimension, A::Fix})},
        {"one circle", {circle}, with_tail({A::Radius, A::Diameter, A::Fix})},
        {"one fixed line", {fixed_line}, with_tail({A::MakeHorizontal, A::MakeVertical, A::SmartDimension, A::Unfix})},
        {"fixed and free",
         {fixed_line, line},
         with_tail({A::MakeHorizontal, A::MakeVertical, A::MakeParallel, A::MakePerpendicular, A::MakeCollinear,
                    A::MakeEqual, A::Fix})},
        {"a point entity", {point}, with_tail({A::Fix})},
        {"a point and a line",
         {PointRef{point, PointRoleKind::Position}, other},
         with_tail({A::MakeOnLine, A::MakeMidpoint, A::Fix})},
        {"two end points",
         {PointRef{line, PointRoleKind::End}, PointRef{other, PointRoleKind::Start}},
         with_tail({A::MakeHorizontal, A::MakeVertical, A::MakeCoincident, A::Fix})},
        {"a gone entity", {SketchEntityId::new_id()}, {A::Construction, A::Delete, A::ExitSketch}},
    };
    for (const Case& c : cases) EXPECT_EQ(actions(c.selection), c.want) << c.name;
}

TEST(ContextToolbarGrid, SixToARowAndFortyFourPixelButtons) {
    const RelationButtonGrid seven = relation_button_cells(7, 1.0f);
    ASSERT_EQ(seven.buttons.size(), 7u);
    EXPECT_EQ(seven.buttons[0].width(), 44.0f);
    EXPECT_EQ(seven.buttons[6].min.y, seven.buttons[0].min.y + 46.0f) << "the seventh starts the second row";
    EXPECT_EQ(seven.size.x, 6 * 46.0f + 6);
    EXPECT_EQ(seven.size.y, 2 * 46.0f + 6);
    EXPECT_EQ(relation_button_cells(3, 2.0f).buttons[0].width(), 28.0f);
}

TEST(ContextToolbarPlacement, KeepsOffTheSelectionThenTheAnchorThenTheRest) {
    const Rect view{{0, 0}, {800, 600}};
    ToolbarPlacement in{.anchor = {400, 300}, .view = view, .size = {100, 50}, .selected = {}, .others = {}};
    // Nothing to avoid: right of and above the anchor, 18 points away.
    EXPECT_EQ(place_context_toolbar(in), (Pos2{418, 232}));
    // The selection runs up and to the right: the toolbar goes below it.
    in.selected = {{{400, 300}, {700, 0}}};
    EXPECT_EQ(place_context_toolbar(in), (Pos2{418, 318}));
    // Other geometry right below the anchor as well: left of it and above.
    in.others = {{{410, 330}, {600, 330}}};
    EXPECT_EQ(place_context_toolbar(in), (Pos2{282, 232}));
    // In a corner the candidates are pulled inside the view.
    in = ToolbarPlacement{.anchor = {790, 10}, .view = view, .size = {100, 50}, .selected = {}, .others = {}};
    const Pos2 p = place_context_toolbar(in);
    EXPECT_LE(p.x + 100, 796.0f);
    EXPECT_GE(p.y, 4.0f);
}

TEST(ContextToolbarPlacement, AnOutlineTouchesByAVertexOrACrossingSegment) {
    const Rect r{{10, 10}, {20, 20}};
    const std::vector<Pos2> crossing{{0, 15}, {30, 15}};
    const std::vector<Pos2> inside{{15, 15}};
    const std::vector<Pos2> beside{{0, 0}, {30, 0}, {30, 5}};
    EXPECT_TRUE(outline_touches(crossing, r));
    EXPECT_TRUE(outline_touches(inside, r));
    EXPECT_FALSE(outline_touches(beside, r));
}

TEST(ContextToolbarFade, OpacityByDistance) {
    const Rect r{{100, 100}, {200, 150}};
    struct Case {
        std::optional<Pos2> pointer;
        float want;
    };
    const std::vector<Case> cases{
        {std::nullopt, 0.5f},    {Pos2{150, 120}, 1.0f},    {Pos2{200, 160}, 0.5f - 0.35f * 10 / 160},
        {Pos2{360, 125}, 0.15f}, {Pos2{1000, 1000}, 0.15f},
    };
    for (const Case& c : cases) EXPECT_NEAR(context_toolbar_opacity(c.pointer, r), c.want, 1e-6);
    EXPECT_FLOAT_EQ(distance_to_rect({203, 154}, r), 5.0f);
}

TEST_F(ContextToolbarTest, ActionsEditTheSketchOneStepEach) {
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 3}});
    const SketchEntityId circle = add(sketch::Circle{{20, 0}, 4});
    sketch_mode(state.active_session()).sketch_selection = {line};
    run_context_action(state, id, A::Fix);
    EXPECT_TRUE(sk().entities.at(line).fixed);
    run_context_action(state, id, A::Construction);
    EXPECT_TRUE(sk().entities.at(line).construction);
    EXPECT_EQ(steps(), 2u);

    // Radius on a point item does nothing.
    sketch_mode(state.active_session()).sketch_selection = {PointRef{circle, PointRoleKind::Center}};
    run_context_action(state, id, A::Radius);
    EXPECT_EQ(steps(), 2u);

    sketch_mode(state.active_session()).sketch_selection = {circle};
    run_context_action(state, id, A::Diameter);
    EXPECT_EQ(steps(), 3u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add dimension");
    const auto& [cid, dimension] = *std::ranges::find_if(
        sk().constraints, [](const auto& kv) { return std::holds_alternative<sketch::Diameter>(kv.second); });
    EXPECT_DOUBLE_EQ(std::get<sketch::Diameter>(dimension).value, 8.0);

    run_context_action(state, id, A::Delete);
    EXPECT_FALSE(sk().entities.contains(circle));
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete sketch entities");
}

TEST_F(ContextToolbarTest, ShownOnlyWithTheSelectToolAndNothingUnderWay) {
    EXPECT_TRUE(context_toolbar_allowed(ConstSketchContext{state}));
    sketch_mode(state.active_session()).active_tool = SketchTool::Line;
    EXPECT_FALSE(context_toolbar_allowed(ConstSketchContext{state}));
    sketch_mode(state.active_session()).active_tool = SketchTool::Select;
    state.command_palette_open = true;
    EXPECT_FALSE(context_toolbar_allowed(ConstSketchContext{state}));
    state.command_palette_open = false;
    begin_convert_entities(SketchContext{state}, id);
    EXPECT_FALSE(context_toolbar_allowed(ConstSketchContext{state})) << "the Project Geometry page is open";
}

TEST(ContextToolbarWidget, NamesItsButtonsAndReportsTheClickedOne) {
    TestUi ui;
    RecordingPainter painter;
    ContextToolbarRequest request{.opacity = std::nanf(""),
                                  .size = {100, 50},
                                  .items = {A::MakeParallel, A::Unfix, A::Delete},
                                  .item_rects = {Rect{{4, 4}, {48, 48}}, Rect{{50, 4}, {94, 48}}},
                                  .slash_color = Color32::opaque(200, 40, 40),
                                  .hover_color = Color32::opaque(1, 1, 1),
                                  .dark = false,
                                  .chosen = std::nullopt};
    const auto draw = [&](UiContext& ctx) {
        painter.clear();
        sketch_context_toolbar(ctx, painter, {100, 100}, request);
    };
    ui.frame(draw);
    EXPECT_FALSE(request.chosen);
    EXPECT_NE(ui.access().find_by_label("Make Parallel"), nullptr);
    EXPECT_NE(ui.access().find_by_label("Unfix"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Delete"), nullptr) << "the item without a rectangle";
    // The slash runs corner to corner over the Unfix icon, 24 points inside its 44-point button.
    const auto lines = painter.all<RecordingPainter::Line>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, (Pos2{160, 138}));
    EXPECT_EQ(lines[0].b, (Pos2{184, 114}));

    ui.click({172, 126}, draw);
    EXPECT_EQ(request.chosen, A::Unfix);
    request.chosen.reset();
    ASSERT_TRUE(ui.request_click("Make Parallel"));
    ui.frame(draw);
    EXPECT_EQ(request.chosen, A::MakeParallel);
}

TEST_F(ContextToolbarTest, InTheFrameAClickRunsTheButtonOnceAndPutsTheToolbarAway) {
    const SketchEntityId line = add(sketch::Line{{-40, 0}, {40, 0}});
    sketch_mode(state.active_session()).sketch_selection = {line};
    TestUi ui(true, {400, 200});
    std::optional<Rect> shown;
    const auto step = [&](UiContext& ctx) {
        shown = context_toolbar_step(ctx, state, test::kSketchView, Plane::xy(), id);
    };
    // Placed at the pointer, which stands on the line's middle.
    ui.move({200, 100});
    ui.frame(step);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(test::kSketchView.contains(shown->min) && test::kSketchView.contains(shown->max));
    ui.hold(Modifiers{.shift = true});
    ui.frame(step);
    EXPECT_FALSE(shown) << "hidden while Shift is held";
    ui.hold(Modifiers{});
    ui.frame(step);
    ASSERT_TRUE(shown);

    ASSERT_TRUE(ui.request_click("Fix"));
    ui.frame(step);
    EXPECT_TRUE(sk().entities.at(line).fixed);
    EXPECT_EQ(steps(), 1u);
    ui.frame(step);
    EXPECT_FALSE(shown) << "dismissed after its click";
    EXPECT_EQ(steps(), 1u);

    // Another selection brings it back, now offering Unfix.
    const SketchEntityId other = add(sketch::Line{{-40, 30}, {40, 30}}, false, true);
    sketch_mode(state.active_session()).sketch_selection = {other};
    ui.frame(step);
    ASSERT_TRUE(shown);
    EXPECT_NE(ui.access().find_by_label("Unfix"), nullptr);
}

}  // namespace
}  // namespace cad::ui
