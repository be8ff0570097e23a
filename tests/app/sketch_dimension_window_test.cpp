// Smart Dimension in the real window, through the X server:
// - in a sketch holding one line, the tool picks the line, a second click places the length's
//   label, and 100 typed with Enter makes the line 100 long with its label reading 100;
// - a rectangle held level and plumb with a fixed corner: the bottom typed 100, the side typed
//   "=100/2" leaves it fully defined with the labels 100 and "Σ 50", and a length of the top,
//   which the sketch now fixes, is placed as driven.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "document/parameters.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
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
    // Where the tool hovers each of `entities` along a row or a column of the window: the middle of
    // the pixels that hover it.
    std::map<SketchEntityId, double> scan(const X11Client& x, Window w, std::initializer_list<SketchEntityId> entities,
                                          int fixed, int from, int to, bool along_column) {
        std::map<SketchEntityId, std::pair<int, int>> seen;
        for (int v = from; v <= to; v += 3) {
            if (along_column) {
                move(x, w, fixed, v);
            } else {
                move(x, w, v, fixed);
            }
            const auto& hover = app->state.sketch_mode.hover;
            for (const SketchEntityId& e : entities)
                if (hover && hover->item == ui::SketchSelectionItem{e}) {
                    auto [it, fresh] = seen.try_emplace(e, v, v);
                    it->second.second = v;
                }
        }
        std::map<SketchEntityId, double> out;
        for (const auto& [e, range] : seen) out[e] = 0.5 * (range.first + range.second);
        return out;
    }
    void type(const X11Client& x, Window w, std::initializer_list<KeySym> keys) {
        for (KeySym k : keys) {
            x.tap(w, k);
            frames(2);
        }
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

TEST_F(SketchDimensionWindow, TheRectangleEndsFullyDefinedWithAnExpressionAndATopLengthIsDriven) {
    X11Client x;
    ASSERT_TRUE(x);
    const auto w = window_ready_for_keys(x);
    ASSERT_TRUE(w);
    ui::AppState& state = app->state;
    // 110 x 55, close enough to 100 x 50 that the view does not follow the edits.
    using R = sketch::PointRoleKind;
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId corner = sketch::add_entity(s, {sketch::Point{{-50, -25}}, false, true});
    const SketchEntityId bottom = sketch::add_entity(s, {sketch::Line{{-50, -25}, {60, -25}}});
    const SketchEntityId right = sketch::add_entity(s, {sketch::Line{{60, -25}, {60, 30}}});
    const SketchEntityId top = sketch::add_entity(s, {sketch::Line{{60, 30}, {-50, 30}}});
    const SketchEntityId left = sketch::add_entity(s, {sketch::Line{{-50, 30}, {-50, -25}}});
    const SketchEntityId sides[] = {bottom, right, top, left};
    for (int i = 0; i < 4; ++i)
        sketch::add_constraint(s, sketch::Coincident{{sides[i], R::End}, {sides[(i + 1) % 4], R::Start}});
    sketch::add_constraint(s, sketch::Coincident{{corner, R::Position}, {bottom, R::Start}});
    for (const SketchEntityId& l : {bottom, top}) sketch::add_constraint(s, sketch::Horizontal{{l, R::Start}, {l, R::End}});
    for (const SketchEntityId& l : {right, left}) sketch::add_constraint(s, sketch::Vertical{{l, R::Start}, {l, R::End}});
    sketch::solve_sketch_after_edit(s);
    sketch_id = add_sketch(state.part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    state.editor_mode = ui::EditorMode::Sketch;
    state.active_sketch = sketch_id;
    ui::cmd_normal_to_sketch(state, sketch_id);
    state.camera.animation.reset();
    ui::set_active_sketch_tool(state, ui::SketchTool::Dimension);
    frames(3);
    if (!ui::pointer_to_sketch_ray(state, ui::Rect{{0, 0}, {100, 100}}, Plane{}, {50, 50}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    const auto sk = [&]() -> const sketch::Sketch& { return state.part.sketches.at(sketch_id).sketch; };
    const auto label_text = [&](const ConstraintId& d) {
        return ui::format_dimension_value(sk().constraints.at(d), state.part.units,
                                          has_dimension_equation(state.part, sketch_id, d), sk().driven.contains(d));
    };

    // Where the sketch lies in the window, from where the tool finds the four sides.
    const auto rows = scan(x, *w, {bottom, top}, 760, 150, 850, true);
    ASSERT_TRUE(rows.contains(bottom) && rows.contains(top)) << "the tool finds the bottom and the top";
    const double scale = (rows.at(bottom) - rows.at(top)) / 55.0;  // pixels a millimetre
    const double y0 = rows.at(bottom) - 25.0 * scale;
    const auto cols = scan(x, *w, {left, right}, static_cast<int>(std::lround(y0)), 200, 1400, false);
    ASSERT_TRUE(cols.contains(left) && cols.contains(right)) << "the tool finds the two sides";
    const double x0 = cols.at(left) + 50.0 * (cols.at(right) - cols.at(left)) / 110.0;
    const auto pixel = [&](double sx, double sy) {
        return std::pair{static_cast<int>(std::lround(x0 + sx * scale)), static_cast<int>(std::lround(y0 - sy * scale))};
    };
    const auto click = [&](std::pair<int, int> p, int dx = 0, int dy = 0) {
        press_and_release(x, *w, p.first + dx, p.second + dy);
    };

    click(pixel(0, -25));
    click(pixel(0, -25), 0, 40);
    ASSERT_TRUE(state.sketch_mode.dimensions.editor) << state.status_text;
    const ConstraintId width = state.sketch_mode.dimensions.editor->dimension;
    frames(3);
    type(x, *w, {XK_1, XK_0, XK_0, XK_Return});
    frames(5);
    ASSERT_FALSE(state.sketch_mode.dimensions.editor) << state.status_text;
    EXPECT_EQ(state.status_text, "Dimension updated (UnderConstrained { dof: 1 })");

    // The side now stands at x = 50.
    click(pixel(50, 2.5));
    click(pixel(50, 2.5), 40, 0);
    ASSERT_TRUE(state.sketch_mode.dimensions.editor) << state.status_text;
    const ConstraintId height = state.sketch_mode.dimensions.editor->dimension;
    frames(3);
    type(x, *w, {XK_equal, XK_1, XK_0, XK_0, XK_slash, XK_2, XK_Return});
    frames(5);
    ASSERT_FALSE(state.sketch_mode.dimensions.editor) << state.status_text;
    EXPECT_EQ(state.status_text, "Dimension updated (FullyConstrained)");
    EXPECT_EQ(label_text(width), "100");
    EXPECT_EQ(label_text(height), "Σ 50");
    EXPECT_EQ(state.part.dimension_equations.at(sketch_id).at(height), "100/2");
    EXPECT_TRUE(state.sketch_mode.dimensions.label_rects.contains(width)) << "the labels are drawn";
    EXPECT_TRUE(state.sketch_mode.dimensions.label_rects.contains(height));

    // The top, at y = 25 now: its length is what the bottom already fixes.
    const std::size_t steps = state.part_history.undo_entries.size();
    click(pixel(0, 25));
    click(pixel(0, 25), 0, -40);
    EXPECT_FALSE(state.sketch_mode.dimensions.editor) << "a driven dimension opens no editor";
    EXPECT_EQ(state.status_text,
              "The sketch already fixes this measurement, so the dimension was placed as driven (reference). Use Make "
              "Driving in Relations to let it drive instead");
    ASSERT_EQ(state.part_history.undo_entries.size(), steps + 1);
    ASSERT_TRUE(state.sketch_mode.selected_dimension);
    EXPECT_EQ(label_text(*state.sketch_mode.selected_dimension), "(100)");
    frames(2);
    EXPECT_TRUE(state.sketch_mode.dimensions.label_rects.contains(*state.sketch_mode.selected_dimension));
}

}  // namespace
}  // namespace cad
