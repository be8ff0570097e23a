// The value editor and the labels in the sketch frame, frame by frame: typing and Enter set the
// value; bad input keeps the editor, its text and the reason; Escape closes only the editor; a
// label click selects its dimension and a second click opens the editor; a dragged label lands
// as one step and Escape puts it back; re-placing a dimension moves its label with Enter (its
// own step, the value unchanged) and Cancel drops that move; the shown value typed again is
// applied.
#include <gtest/gtest.h>

#include "document/undo.h"
#include "sketch_fixture.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_input.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

// Runs the sketch input one frame at a time on a sketch that holds one 40 mm line with its length
// already dimensioned. SetUp places that dimension with the tool's own two clicks, so a test
// starts with the Dimension tool active, the value editor open and the placement recorded in the
// undo history. Keys and pointer moves are given to the test UI between frames; after the frames
// the tests read the dimension state, the solved geometry and the number of undo steps.
class DimensionEditorFrames : public test::SketchModeTest {
protected:
    TestUi ui{false};
    RecordingPainter painter;

    void SetUp() override {
        SketchModeTest::SetUp();
        line = add(sketch::Line{{0, 0}, {40, 0}});
        sketch_mode(state.active_session()).active_tool = SketchTool::Dimension;
        dimension_tool_click(SketchContext{state}, id, {20, 0}, 0.5, {});
        dimension_tool_click(SketchContext{state}, id, {20, 20}, 0.5, {});
        // Placement leaves the new dimension selected, which is how its id is found. The steps are
        // counted after it, so a later placed + 1 means one step made by the test itself.
        dimension = *sketch_mode(state.active_session()).selected_dimension;
        placed = steps();
    }
    // Builds the viewport's response by hand from the pointer: hovered when it is inside the
    // sketch view, clicked when the primary button also clicked there. The other fields keep their
    // defaults.
    void run(UiContext& ctx) {
        ViewportResponse r;
        r.rect = test::kSketchView;
        const std::optional<Pos2> at = ctx.input().hover_pos();
        r.hovered = at && test::kSketchView.contains(*at);
        r.clicked = r.hovered && ctx.input().button(PointerButton::Primary).clicked;
        sketch_input(ctx, painter, test::kSketchView, r, state, id);
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { run(ctx); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void click(Pos2 at) {
        ui.click(at, [&](UiContext& ctx) { run(ctx); });
    }
    // Read from the stored line at each call, so it gives the length after the latest solve.
    double length() {
        const auto& g = std::get<sketch::Line>(sk().entities.at(line).geo);
        return norm(cad::operator-(g.end, g.start));
    }
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    const DimensionUiState& d() const { return sketch_tab_state(state.active_session()).dimensions; }

    SketchEntityId line;
    ConstraintId dimension;
    std::size_t placed = 0;
};

TEST_F(DimensionEditorFrames, TypingAndEnterSetTheValue) {
    ASSERT_TRUE(d().editor);
    frames(2);
    ui.text("25");
    frame();
    ASSERT_TRUE(d().editor);
    EXPECT_EQ(d().editor->text, "25") << "the first keystroke replaces the value the editor opened with";
    ui.key(Key::Enter);
    frames(2);
    EXPECT_FALSE(d().editor);
    EXPECT_NEAR(length(), 25, 1e-6);
    // A search from position 0 backwards matches at the start or not at all, so this pins the
    // prefix and leaves open which solve state follows it.
    EXPECT_EQ(state.status_text.rfind("Dimension updated; the sketch is ", 0), 0u) << state.status_text;
    EXPECT_EQ(steps(), placed + 1);
}

// A line drawn a hair off 30 shows "30"; typing 30 over it sets 30, as any typed value does.
TEST_F(DimensionEditorFrames, TheShownValueTypedAgainIsApplied) {
    // SetUp left the editor open on the first line. It is closed here so that the next two clicks
    // dimension the second line.
    sketch_tab_state(state.active_session()).dimensions.editor.reset();
    const SketchEntityId other = add(sketch::Line{{0, 10}, {30.0000026, 10}});
    dimension_tool_click(SketchContext{state}, id, {15, 10}, 0.5, {});
    dimension_tool_click(SketchContext{state}, id, {15, 25}, 0.5, {});
    ASSERT_TRUE(d().editor);
    EXPECT_EQ(d().editor->text, "30");
    frames(2);
    // Selects the whole text, so that the typed 30 replaces the shown 30 and is not added to it.
    ui.key(Key::A, Modifiers::with_ctrl());
    frame();
    ui.text("30");
    frame();
    ui.key(Key::Enter);
    frames(2);
    EXPECT_FALSE(d().editor);
    const auto& g = std::get<sketch::Line>(sk().entities.at(other).geo);
    // Compared exactly on purpose: if the edit were skipped because the text matches the label,
    // the length would still be 30.0000026.
    EXPECT_EQ(norm(cad::operator-(g.end, g.start)), 30.0);
    EXPECT_TRUE(state.status_text.starts_with("Dimension updated")) << state.status_text;
}

TEST_F(DimensionEditorFrames, BadInputKeepsTheEditorItsTextAndTheReason) {
    frames(2);
    ui.text("2 ft");
    frame();
    ui.key(Key::Enter);
    frames(2);
    ASSERT_TRUE(d().editor);
    EXPECT_EQ(d().editor->text, "2 ft");
    // The same reason is held twice, with the editor's own state and in the status line, and both
    // have to outlast the frames after Enter.
    EXPECT_EQ(d().edit_error, "Dimension input rejected: unknown unit 'ft'");
    EXPECT_EQ(state.status_text, "Dimension input rejected: unknown unit 'ft'");
    EXPECT_EQ(steps(), placed);
    EXPECT_NEAR(length(), 40, 1e-9);
}

TEST_F(DimensionEditorFrames, EscapeClosesOnlyTheEditor) {
    frames(2);
    // The 7 gets as far as the editor's text. Since Escape comes before any Enter, the length
    // stays 40 and the history does not grow.
    ui.text("7");
    frame();
    ui.key(Key::Escape);
    frames(2);
    EXPECT_FALSE(d().editor);
    EXPECT_EQ(state.status_text, "Dimension input cancelled");
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Dimension);
    EXPECT_EQ(steps(), placed);
    EXPECT_NEAR(length(), 40, 1e-9);
}

TEST_F(DimensionEditorFrames, ALabelClickSelectsAndASecondOpensTheEditor) {
    cancel_transient_edits(SketchContext{state});
    // A click on a dimension that is already selected opens its editor, so the selection left by
    // SetUp has to be cleared for the first click to be a plain select.
    sketch_mode(state.active_session()).selected_dimension.reset();
    sketch_mode(state.active_session()).active_tool = SketchTool::Select;
    // The label rectangles come from a frame with the current state, so one has to run before a
    // label can be aimed at.
    frame();
    ASSERT_TRUE(d().label_rects.contains(dimension));
    const Pos2 at = d().label_rects.at(dimension).center();
    click(at);
    EXPECT_EQ(sketch_mode(state.active_session()).selected_dimension, dimension);
    EXPECT_FALSE(d().editor);
    click(at);
    ASSERT_TRUE(d().editor);
    EXPECT_EQ(d().editor->text, "40");
}

TEST_F(DimensionEditorFrames, ADraggedLabelLandsAsOneStepAndEscapePutsItBack) {
    cancel_transient_edits(SketchContext{state});
    sketch_mode(state.active_session()).active_tool = SketchTool::Select;
    frame();
    const Vec2 stored = sk().label_offsets.at(dimension);
    const Pos2 at = d().label_rects.at(dimension).center();
    // Presses on the label's centre, then moves in four steps with a frame after each: a 40 point
    // drag passes 10, 20, 30 and 40. The button stays down, so the caller decides whether Escape
    // or a release ends the drag.
    const auto drag = [&](Pos2 to) {
        ui.move(at).press(at);
        frame();
        for (int i = 1; i <= 4; ++i) {
            ui.move({at.x + (to.x - at.x) * i / 4, at.y + (to.y - at.y) * i / 4});
            frame();
        }
    };
    drag({at.x + 40, at.y});
    ASSERT_TRUE(d().label_drag);
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(d().label_drag);
    // The button comes up after the cancel, and this late release must not land the move that
    // Escape dropped.
    ui.release({at.x + 40, at.y});
    frame();
    EXPECT_EQ(sk().label_offsets.at(dimension), stored);
    EXPECT_EQ(steps(), placed);

    // The label is back at its stored place, so the same starting point hits it again.
    drag({at.x + 40, at.y});
    ui.release({at.x + 40, at.y});
    frame();
    EXPECT_EQ(steps(), placed + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "move dimension label");
    EXPECT_NEAR(sk().label_offsets.at(dimension)[0], stored[0] + 80, 1e-3) << "40 points at 2 mm a point";
}

TEST_F(DimensionEditorFrames, ReplacingMovesTheLabelOnEnterAndCancelDropsTheMove) {
    cancel_transient_edits(SketchContext{state});
    frame();
    // Picks the line at its middle, then puts the label at the given sketch position. Offsets
    // count from that middle, (20, 0), so a label at (20, -30) is stored as (0, -30).
    const auto replace_at = [&](Vec2 label) {
        dimension_tool_click(SketchContext{state}, id, {20, 0}, 0.5, {});
        dimension_tool_click(SketchContext{state}, id, label, 0.5, {});
    };

    replace_at({20, -30});
    ASSERT_TRUE(d().editor);
    EXPECT_EQ(d().editor->dimension, dimension) << "no second dimension";
    EXPECT_EQ(sk().constraints.size(), 1u);
    ASSERT_TRUE(d().pending_label_move);
    EXPECT_EQ(steps(), placed) << "the move waits for the editor";
    frames(2);
    // Nothing was typed, so the editor still holds the old value and the one new step belongs to
    // the label alone.
    ui.key(Key::Enter);
    frames(2);
    EXPECT_FALSE(d().editor);
    EXPECT_EQ(state.status_text, "Dimension unchanged");
    EXPECT_EQ(steps(), placed + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "move dimension label");
    EXPECT_EQ(sk().label_offsets.at(dimension), (Vec2{0, -30}));
    EXPECT_NEAR(length(), 40, 1e-9);

    replace_at({20, 50});
    ASSERT_TRUE(d().pending_label_move);
    frames(2);
    ui.key(Key::Escape);
    frames(2);
    EXPECT_FALSE(d().editor);
    EXPECT_EQ(state.status_text, "Dimension input cancelled");
    EXPECT_FALSE(d().pending_label_move);
    // The preview map may have no entry for this sketch at all, so that is asked first; at() on a
    // missing key would throw.
    EXPECT_FALSE(d().label_preview.contains(id) && d().label_preview.at(id).contains(dimension));
    // Still the single step of the first move: the cancelled one would have stored (0, 50).
    EXPECT_EQ(steps(), placed + 1);
    EXPECT_EQ(sk().label_offsets.at(dimension), (Vec2{0, -30}));
}

}  // namespace
}  // namespace cad::ui
