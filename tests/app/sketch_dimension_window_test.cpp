// Smart Dimension in the real window, through the X server: in a sketch holding one line, the
// tool picks the line, a second click places the length's label, and 100 typed with Enter makes
// the line 100 long with its label reading 100.
#include <gtest/gtest.h>

#include "ui/normal_to.h"
#include "ui/sketch_dimension_values.h"
#include "ui/sketch_paint.h"

#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

using test::MainWindow;
using test::X11Client;

class SketchDimensionWindow : public MainWindow {
protected:
    SketchEntityId open_sketch_with_line() {
        ui::AppState& state = app->state;
        sketch::Sketch s = sketch::new_sketch();
        const SketchEntityId line = SketchEntityId::new_id();
        s.entities[line] = {sketch::Line{{-100, 0}, {100, 0}}};
        sketch_id =
            add_sketch(state.part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
        state.editor_mode = ui::EditorMode::Sketch;
        state.active_sketch = sketch_id;
        ui::cmd_normal_to_sketch(state, sketch_id);
        state.camera.animation.reset();
        return line;
    }
    void press_and_release(const X11Client& x, Window w, int px, int py) {
        move(x, w, px, py);
        x.button(w, px, py, 1, true);
        frames(2);
        x.button(w, px, py, 1, false, Button1Mask);
        frames(3);
    }
    SketchId sketch_id;
};

TEST_F(SketchDimensionWindow, TypedValueSizesTheLineAndItsLabelShowsIt) {
    X11Client x;
    ASSERT_TRUE(x);
    const auto w = window_ready_for_keys(x);
    ASSERT_TRUE(w);
    const SketchEntityId line = open_sketch_with_line();
    ui::AppState& state = app->state;
    ui::set_active_sketch_tool(state, ui::SketchTool::Dimension);
    frames(3);
    if (!ui::pointer_to_sketch_ray(state, ui::Rect{{0, 0}, {100, 100}}, Plane{}, {50, 50}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";

    std::optional<int> row;
    for (int py = 400; py <= 580 && !row; py += 2) {
        move(x, *w, 760, py);
        if (state.sketch_mode.hover && state.sketch_mode.hover->item == ui::SketchSelectionItem{line}) row = py;
    }
    ASSERT_TRUE(row) << "the tool finds the line under the pointer";

    press_and_release(x, *w, 760, *row);
    ASSERT_TRUE(state.sketch_mode.dimension_target) << "the line's length waits for its label";
    press_and_release(x, *w, 760, *row - 80);
    ASSERT_TRUE(state.sketch_mode.dimensions.editor) << state.status_text;
    const ConstraintId dimension = state.sketch_mode.dimensions.editor->dimension;

    frames(3);
    for (KeySym k : {XK_1, XK_0, XK_0}) {
        x.tap(*w, k);
        frames(2);
    }
    x.tap(*w, XK_Return);
    frames(5);

    EXPECT_FALSE(state.sketch_mode.dimensions.editor) << state.status_text;
    const sketch::Sketch& s = state.part.sketches.at(sketch_id).sketch;
    const auto& l = std::get<sketch::Line>(s.entities.at(line).geo);
    EXPECT_NEAR(norm(cad::operator-(l.end, l.start)), 100.0, 1e-6);
    EXPECT_EQ(ui::format_dimension_value(s.constraints.at(dimension), state.part.units, false, false), "100");
    EXPECT_TRUE(state.sketch_mode.dimensions.label_rects.contains(dimension)) << "the label is drawn";
}

}  // namespace
}  // namespace cad
