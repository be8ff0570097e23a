// Sketch-mode state:
// - switching tools: the same tool again does nothing, another tool ends what is in progress
//   (one polyline point dropped silently, "Polyline kept with ..." for more), a polyline of
//   another sketch dropped; Smart Dimension reads the preselection (a circle waits for its label,
//   a single point entity prompts, one line also becomes the first pick) and re-reads it when
//   chosen again;
// - cancelling: nothing in progress answers false and changes nothing; a live drag puts the
//   sketch back exactly, asks for one rebuild and adds no undo step; cancel_drag_edits only for a
//   drag or a selection box; the reset keeps the tool;
// - the state is its tab's: kept across a tab switch, dropped with the tab;
// - the segment counts of painted curves.
#include "ui/sketch/sketch_tool_switch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "app_fixture.h"
#include "document/document.h"
#include "document/undo.h"
#include "sketch_fixture.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

using cad::test::fixed_id;
using sketch::PointRoleKind;

class SketchModeState_ : public test::OpenSketchTest {
protected:
    SketchEntityId dot = fixed_id<SketchEntityId>(0x30);

    void SetUp() override {
        sketch_id = test::open_sketch_on_top(state, {{line, sketch::Line{{0, 0}, {20, 0}}},
                                                     {circle, sketch::Circle{{50, 0}, 10}},
                                                     {dot, sketch::Point{{5, 5}}}});
    }
    SketchModeState& m() { return sketch_mode(state.active_session()); }
    sketch::Sketch& sketch() { return state.active_session().part.sketches.at(sketch_id).sketch; }
    void place_polyline(std::size_t n) {
        sketch_mode(state.active_session()).active_tool = SketchTool::Polyline;
        m().pending_sketch = sketch_id;
        for (std::size_t i = 0; i < n; ++i) m().polyline_points.push_back({double(i), 0});
        if (n) m().polyline_last_point = m().polyline_points.back();
    }
};

TEST_F(SketchModeState_, SwitchingToolsEndsWhatIsInProgress) {
    struct Case {
        std::size_t points;
        const char* status;
    };
    const Case cases[] = {{1, "Ready"}, {2, "Polyline kept with 1 segment"}, {3, "Polyline kept with 2 segments"}};
    for (const Case& c : cases) {
        state.status_text = "Ready";
        place_polyline(c.points);
        set_active_sketch_tool(SketchContext{state}, SketchTool::Line);
        EXPECT_EQ(state.status_text, c.status) << c.points;
        EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Line);
        EXPECT_TRUE(m().polyline_points.empty());
        EXPECT_FALSE(in_transient_interaction(ConstSketchContext{state}));
    }
    // Drawn in another sketch than the one open now: dropped, not kept.
    state.status_text = "Ready";
    place_polyline(3);
    m().pending_sketch = fixed_id<SketchId>(0x77);
    set_active_sketch_tool(SketchContext{state}, SketchTool::Circle);
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_TRUE(m().polyline_points.empty());

    // The same tool again leaves its first click alone.
    sketch_mode(state.active_session()).first_point = SketchPoint{1, 2};
    set_active_sketch_tool(SketchContext{state}, SketchTool::Circle);
    EXPECT_EQ(sketch_mode(state.active_session()).first_point, (SketchPoint{1, 2}));
    set_active_sketch_tool(SketchContext{state}, SketchTool::Rectangle);
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point);

    // The tool commands of the command manager and the bars switch the same way.
    dispatch_app_command(state, command::sketch_tool(SketchTool::Slot));
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Slot);
}

TEST_F(SketchModeState_, SmartDimensionReadsThePreselection) {
    struct Case {
        const char* what;
        std::vector<SketchSelectionItem> selection;
        std::optional<DimensionTarget> target;
        bool first_pick_is_line;
    };
    const auto pt = [](SketchEntityId e, PointRoleKind r) { return PointRef{e, r}; };
    const Case cases[] = {
        {"circle", {circle}, dimension_target::Circular{circle}, false},
        {"line: its length, and the first pick",
         {line},
         dimension_target::Points{pt(line, PointRoleKind::Start), pt(line, PointRoleKind::End)},
         true},
        {"a point entity alone", {dot}, std::nullopt, false},
        {"one point item", {pt(line, PointRoleKind::End)}, std::nullopt, false},
        {"point entity and circle: position to centre",
         {dot, circle},
         dimension_target::Points{pt(dot, PointRoleKind::Position), pt(circle, PointRoleKind::Center)},
         false},
        {"the same point twice", {pt(line, PointRoleKind::End), pt(line, PointRoleKind::End)}, std::nullopt, false},
        {"line and circle: the line gives no point", {line, circle}, std::nullopt, false},
        {"three items", {line, circle, dot}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        sketch_mode(state.active_session()).active_tool = SketchTool::Select;
        m().dimension_target.reset();
        m().dimension_first_pick = {};
        m().sketch_selection = c.selection;
        set_active_sketch_tool(SketchContext{state}, SketchTool::Dimension);
        EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Dimension) << c.what;
        EXPECT_EQ(m().dimension_target, c.target) << c.what;
        EXPECT_EQ(std::holds_alternative<SketchEntityId>(m().dimension_first_pick), c.first_pick_is_line) << c.what;
        EXPECT_EQ(state.status_text, c.target
                                         ? "Smart Dimension: move the label, then click to place"
                                         : "Smart Dimension: select one entity, two points or centers, or two lines")
            << c.what;
    }
    // Chosen again, it cancels the waiting target and reads the selection anew.
    m().sketch_selection = {circle};
    set_active_sketch_tool(SketchContext{state}, SketchTool::Dimension);
    m().sketch_selection = {dot};
    set_active_sketch_tool(SketchContext{state}, SketchTool::Dimension);
    EXPECT_FALSE(m().dimension_target);
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Dimension);
}

TEST_F(SketchModeState_, CancellingPutsALiveDragBack) {
    const sketch::Sketch before = sketch();
    const std::size_t undo_steps = state.active_session().part_history().undo_entries.size();
    EXPECT_FALSE(cancel_transient_edits(SketchContext{state})) << "nothing in progress";
    EXPECT_FALSE(state.active_session().rebuild_pending);
    EXPECT_EQ(sketch(), before);

    // A drag moved the line outside undo, as a live drag does between its frames.
    m().sketch_snapshot = std::make_pair(sketch_id, before);
    m().drag_entities = SketchDrag{DragEntities{{line}, {0, 0}}};
    std::get<sketch::Line>(sketch().entities.at(line).geo).end = {99, 99};
    ASSERT_FALSE(state.active_session().rebuild_pending);
    EXPECT_TRUE(cancel_drag_edits(SketchContext{state}));
    EXPECT_EQ(sketch(), before) << "exactly as before the drag";
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), undo_steps) << "no undo step";
    EXPECT_FALSE(m().sketch_snapshot);
    EXPECT_FALSE(m().drag_entities);

    // A snapshot of a sketch that is gone is dropped without effect.
    m().sketch_snapshot = std::make_pair(fixed_id<SketchId>(0x55), before);
    EXPECT_TRUE(cancel_transient_edits(SketchContext{state}));
    EXPECT_FALSE(m().sketch_snapshot);

    // cancel_drag_edits leaves the creation tools alone.
    sketch_mode(state.active_session()).first_point = SketchPoint{0, 0};
    EXPECT_FALSE(cancel_drag_edits(SketchContext{state}));
    EXPECT_TRUE(sketch_mode(state.active_session()).first_point);
    m().box_select_active = 1;
    EXPECT_TRUE(cancel_drag_edits(SketchContext{state}));
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point) << "a cancel ends everything in progress";
    EXPECT_EQ(m().box_select_active, 0u);
}

TEST_F(SketchModeState_, ResetKeepsTheToolAndTheOptions) {
    sketch_mode(state.active_session()).active_tool = SketchTool::Arc;
    m().arc_points = {{0, 0}};
    m().slot_width = 4.0;
    m().sketch_selection = {line};
    m().hover = SketchHoverHit{SketchSelectionItem{line}, 0.1};
    reset_sketch_tool_state(SketchContext{state});
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Arc);
    EXPECT_EQ(m().slot_width, 4.0);
    EXPECT_TRUE(m().arc_points.empty());
    EXPECT_TRUE(m().sketch_selection.empty());
    EXPECT_FALSE(m().hover);
}

TEST_F(SketchModeState_, ProjectGeometrySessions) {
    sketch_mode(state.active_session()).first_point = SketchPoint{0, 0};
    begin_convert_entities(SketchContext{state}, sketch_id);
    ASSERT_TRUE(m().project_geometry);
    EXPECT_EQ(m().project_geometry->mode, 0);
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point);
    EXPECT_EQ(state.status_text, "Project Geometry: select model edges or faces, then Apply");
    state.active_session().selection.push_back(SelectionItem::sketch(sketch_id));
    begin_reselect_projected_edge(SketchContext{state}, sketch_id, line);
    EXPECT_EQ(m().project_geometry->mode, 1);
    EXPECT_EQ(m().project_geometry->projected, line);
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Reselect projected edge: pick one replacement model edge, then Apply");
    set_active_sketch_tool(SketchContext{state}, SketchTool::Line);
    EXPECT_FALSE(m().project_geometry) << "a tool switch ends the session";
}

// What sketch mode holds is its tab's: a new tab starts with Select and nothing under way, the tab
// switched back to finds its tool, its first click and its options again, and a closed tab takes
// them along.
TEST_F(SketchModeState_, StaysWithItsTabAndGoesWhenItCloses) {
    set_active_sketch_tool(SketchContext{state}, SketchTool::Line);
    m().first_point = SketchPoint{3, 4};
    m().slot_width = 4.0;
    push_session_tab(state, new_part_document("Other"), EditorMode::Part, std::nullopt, std::nullopt);
    EXPECT_EQ(m().active_tool, SketchTool::Select) << "a new tab";
    EXPECT_FALSE(m().first_point);
    EXPECT_EQ(m().slot_width, 10.0);
    m().slot_width = 7.0;

    ASSERT_TRUE(switch_to_tab(state, 0));
    EXPECT_EQ(m().active_tool, SketchTool::Line);
    EXPECT_EQ(m().first_point, (SketchPoint{3, 4}));
    EXPECT_EQ(m().slot_width, 4.0);
    ASSERT_TRUE(switch_to_tab(state, 1));
    EXPECT_EQ(m().slot_width, 7.0) << "each tab keeps its own options";

    ASSERT_TRUE(switch_to_tab(state, 0));
    close_active_session(state);
    EXPECT_EQ(state.active_session().part.meta.name, "Other");
    EXPECT_EQ(m().slot_width, 7.0);
    close_active_session(state);
    EXPECT_EQ(m().slot_width, 10.0) << "the fresh part that replaced the only tab";
    EXPECT_EQ(m().active_tool, SketchTool::Select);
}

TEST(SegmentCounts, OnePerFourPointsWithinBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double circle = 2 * std::numbers::pi;  // how sketch mode paints a whole circle
    EXPECT_EQ(arc_segment_count(0, circle), 16u);
    EXPECT_EQ(arc_segment_count(-3, circle), 16u);
    EXPECT_EQ(arc_segment_count(nan, circle), 16u);
    EXPECT_EQ(arc_segment_count(20, circle), 32u);  // ceil(20 * 2 pi / 4) = 32
    EXPECT_EQ(arc_segment_count(1e9, circle), 512u);
    EXPECT_EQ(arc_segment_count(100, std::numbers::pi), 79u);  // ceil(78.54)
    EXPECT_EQ(arc_segment_count(100, -std::numbers::pi), 79u) << "the sweep's sense does not matter";
    EXPECT_EQ(arc_segment_count(0, 1), 16u);
    EXPECT_EQ(arc_segment_count(10, inf), 16u);
    EXPECT_EQ(arc_segment_count(1e300, 1e300), 512u) << "the product overflows";
}

}  // namespace
}  // namespace cad::ui
