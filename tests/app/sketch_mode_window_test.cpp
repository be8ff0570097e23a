// Sketch mode in the real window, with the pointer moved and clicked through the X server: on a
// sketch holding one line, the pointer over the line hovers it and draws it differently from the
// line away from the pointer, and a click on it makes the line the sketch selection; with nothing
// to undo or redo, Ctrl+Z and Ctrl+Y between the two clicks of the Line tool leave the line's
// first click waiting, and the second click draws it.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/view3d/normal_to.h"

#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

using SketchModeWindow = MainWindow;

TEST_F(SketchModeWindow, HoverLightsTheLineAndAClickSelectsIt) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const SketchEntityId line = open_line_sketch_on_top().line;
    ui::AppState& state = app->state;
    frames(3);
    if (!ui::pointer_to_sketch_ray(ui::ConstSketchContext{state}, ui::Rect{{0, 0}, {100, 100}}, Plane{}, {50, 50}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";

    // The line runs across the middle of the view; find the row where the pointer hovers it,
    // trying first the rows the view's projection puts nearest the line.
    const ui::Rect view = view_rect();
    std::vector<std::pair<int, int>> rows;
    for (int py = 400; py <= 580; py += 2) rows.emplace_back(760, py);
    rows = likeliest_first(rows, [&](int px, int py) {
        const auto at = ui::pointer_to_sketch_ray(ui::ConstSketchContext{state}, view, Plane{}, {float(px), float(py)});
        return at ? std::abs((*at)[1]) : 1e9;
    });
    std::optional<int> row;
    for (const auto& [px, py] : rows) {
        move(x, *w, px, py);
        if (sketch_mode(state.active_session()).hover &&
            sketch_mode(state.active_session()).hover->item == SketchSelectionItem{line}) {
            row = py;
            break;
        }
    }
    ASSERT_TRUE(row) << "the pointer finds the line";

    // The hovered line is drawn in another colour along its length (away from the origin, whose
    // axis marker lies over it).
    const auto hovered = capture();
    move(x, *w, 760, *row + 60);
    EXPECT_FALSE(sketch_mode(state.active_session()).hover);
    const auto plain = capture();
    ASSERT_TRUE(hovered && plain);
    int differs = 0;
    // The row found is within the pick tolerance of the line, not necessarily on its pixels.
    for (int dy = -10; dy <= 10; ++dy)
        differs += pixel_sum(*hovered, 640, *row + dy) != pixel_sum(*plain, 640, *row + dy);
    EXPECT_GT(differs, 0) << "hovering lights the line";

    move(x, *w, 760, *row);
    x.button(*w, 760, *row, 1, true);
    frames(2);
    x.button(*w, 760, *row, 1, false, Button1Mask);
    frames(3);
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection, (std::vector{SketchSelectionItem{line}}));
}

TEST_F(SketchModeWindow, UndoAndRedoWithNothingToStepOverKeepALinesFirstClick) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    const SketchId sketch = open_sketch_on_top(sketch::new_sketch());  // no undo step, nothing to redo
    ui::set_active_sketch_tool(ui::SketchContext{state}, ui::SketchTool::Line);
    frames(3);
    ASSERT_TRUE(state.active_session().part_history().undo_entries.empty());

    const auto click_at = [&](int px, int py) {
        move(x, *w, px, py);
        x.button(*w, px, py, Button1, true);
        frames(2);
        x.button(*w, px, py, Button1, false, Button1Mask);
        frames(3);
    };
    click_at(650, 420);
    ASSERT_TRUE(sketch_mode(state.active_session()).first_point) << "the line waits for its second click";
    x.tap_with_ctrl(*w, XK_z);
    frames(3);
    x.tap_with_ctrl(*w, XK_y);
    frames(3);
    EXPECT_TRUE(sketch_mode(state.active_session()).first_point) << "neither key had anything to step over";
    click_at(900, 560);
    std::size_t lines = 0;
    for (const auto& [id, entity] : state.active_session().part.sketches.at(sketch).sketch.entities)
        lines += std::holds_alternative<sketch::Line>(entity.geo) ? 1 : 0;
    EXPECT_EQ(lines, 1u) << "the second click ends the line the first began";
}

}  // namespace
}  // namespace cad
