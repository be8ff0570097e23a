// Smart Dimension in the real window, through the X server:
// - in a sketch holding one line, the tool picks the line, a second click places the length's
//   label, and 100 typed with Enter makes the line 100 long with its label reading 100;
// - a rectangle held level and plumb with a fixed corner: the bottom typed 100, the side typed
//   "=100/2" leaves it fully defined with the labels 100 and "Σ 50";
// - on such a rectangle, dimensioned 100 by 50, a length of the top, which the sketch already
//   fixes, is placed as driven;
// - digits typed on a selected label open its value box holding every one of them: the box's
//   field, focused a frame later, adds the next key after them rather than over them. (The status texts of these steps
//   are checked where no rebuild follows them: the window's rebuild replaces them in the same frame.)
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "document/parameters.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/view3d/normal_to.h"

#include "document/undo.h"
#include "main_window_fixture.h"
#include "support/solve_status_text.h"

#include <X11/keysym.h>

namespace cad {
namespace {

// Sends real X11 pointer and key events to the Dimension tool, then checks both the solved sketch
// and the view state the tool leaves behind. The fixture opens a sketch, turns sketch points into
// window pixels with the live camera, and runs frames between events so that the application
// handles them in order. sketch_id must be set by one of the opening calls before pixel_of or
// verdict is used, because both look the sketch up by it. The tests follow one path: hover, click
// to pick, click to place the label, type a value, then read the constraint and its label.
class SketchDimensionWindow : public MainWindow {
protected:
    // The base SetUp may skip or fail, which returns only from that function, so both cases are
    // tested here before shell is used.
    void SetUp() override {
        MainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Only the sketch, its labels and the value box matter here, wherever the view puts them:
        // a smaller window draws each frame in software in about half the time.
        shell->ui().request_inner_size(1024, 720);
        // The new size is only a request until frames have run; pixels worked out before that
        // could belong to the old layout.
        frames(3);
    }
    // Hands back the line's id and stores the sketch's id on the way, which the lookups by
    // sketch_id need.
    SketchEntityId open_sketch_with_line() {
        const LineSketch opened = open_line_sketch_on_top();
        sketch_id = opened.sketch;
        return opened.line;
    }
    // The window pixel of a sketch point, from the camera and the view's place in the window.
    std::optional<std::pair<int, int>> pixel_of(Vec2 p) {
        std::optional<ui::Rect> view;
        // The view's rectangle is read inside a frame, after the update has laid the window out.
        // Each call therefore also advances the application by one frame.
        shell->run_frame([&](ui::UiContext& ctx) {
            ui::cad_app_update(*app, ctx, *control);
            if (ImGuiWindow* central = ImGui::FindWindowByName("central"))
                view = ui::Rect{{central->Pos.x, central->Pos.y},
                                {central->Pos.x + central->Size.x, central->Pos.y + central->Size.y}};
        });
        const std::optional<Plane> frame = ui::sketch_plane_frame(app->state.active_session(), sketch_id);
        if (!view || !frame) return std::nullopt;
        // The result holds only while the camera and the view stay put, so ask again after an edit
        // that may move them.
        const std::optional<ui::Pos2> at = ui::sketch_to_screen(app->state.active_session().camera, *view, *frame, p);
        if (!at) return std::nullopt;
        // X events carry whole pixels. Rounding keeps the nearest one: 511.6 becomes 512, where a
        // plain cast would give 511.
        return std::pair{static_cast<int>(std::lround(at->x)), static_cast<int>(std::lround(at->y))};
    }
    void type(const X11Client& x, Window w, std::initializer_list<KeySym> keys) {
        for (KeySym k : keys) {
            // Frames run after each key, so one key is handled before the next arrives and a value
            // box opened by the first has time to take focus.
            x.tap(w, k);
            frames(2);
        }
    }
    // Runs frames until `done` holds (at most 60).
    bool frames_until(const std::function<bool()>& done) {
        // The condition is tested after a frame, never before the first, so even one that already
        // holds costs a frame.
        for (int i = 0; i < 60; ++i) {
            frames(1);
            if (done()) return true;
        }
        return false;
    }
    std::string verdict() const {
        // The state is optional; "(none)" lets a comparison fail with readable text instead of
        // reading an empty optional.
        const auto& state = app->state.active_session().part.sketches.at(sketch_id).sketch.solve_state.state;
        return state ? test::solve_status_text(*state) : "(none)";
    }
    // A rectangle from the fixed corner (-50, -25), `width` by `height`, held level and plumb;
    // with `dimensioned`, its bottom and right side carry their lengths. Its sides in the order
    // bottom, right, top, left.
    std::array<SketchEntityId, 4> open_rectangle(double width, double height, bool dimensioned) {
        using R = sketch::PointRoleKind;
        // For 110 by 55 this gives x1 = 60 and y1 = 30; the fixed corner stays at (-50, -25)
        // whatever the size.
        const double x0 = -50, y0 = -25, x1 = x0 + width, y1 = y0 + height;
        sketch::Sketch s = sketch::new_sketch();
        const SketchEntityId corner = sketch::add_entity(s, {sketch::Point{{x0, y0}}, false, true});
        const SketchEntityId bottom = sketch::add_entity(s, {sketch::Line{{x0, y0}, {x1, y0}}});
        const SketchEntityId right = sketch::add_entity(s, {sketch::Line{{x1, y0}, {x1, y1}}});
        const SketchEntityId top = sketch::add_entity(s, {sketch::Line{{x1, y1}, {x0, y1}}});
        const SketchEntityId left = sketch::add_entity(s, {sketch::Line{{x0, y1}, {x0, y0}}});
        const std::array<SketchEntityId, 4> sides{bottom, right, top, left};
        // Each side's end meets the next side's start. The remainder wraps the last step, i = 3,
        // back to side 0, which closes the loop.
        for (int i = 0; i < 4; ++i)
            sketch::add_constraint(s, sketch::Coincident{{sides[i], R::End}, {sides[(i + 1) % 4], R::Start}});
        // Ties the loop to the fixed point; without it the rectangle could still slide in two
        // directions.
        sketch::add_constraint(s, sketch::Coincident{{corner, R::Position}, {bottom, R::Start}});
        for (const SketchEntityId& l : {bottom, top})
            sketch::add_constraint(s, sketch::Horizontal{{l, R::Start}, {l, R::End}});
        for (const SketchEntityId& l : {right, left})
            sketch::add_constraint(s, sketch::Vertical{{l, R::Start}, {l, R::End}});
        // Four lines have 16 coordinates. The joints take 8, the fixed corner 2 and the level and
        // plumb rules 4, which leaves 2 freedoms: width and height. These two lengths take them.
        if (dimensioned) {
            sketch::add_constraint(s, sketch::Distance{{bottom, R::Start}, {bottom, R::End}, width});
            sketch::add_constraint(s, sketch::Distance{{right, R::Start}, {right, R::End}, height});
        }
        // Solved while the sketch is still held here. It is moved away on the next line and must
        // not be read afterwards; the ids in sides are separate values and stay usable.
        sketch::solve_sketch_after_edit(s);
        sketch_id = open_sketch_on_top(std::move(s));
        return sides;
    }
    // The pointer moves first so that the hover is current when the button goes down. Frames
    // between press and release let the application see them as separate events.
    void press_and_release(const X11Client& x, Window w, int px, int py) {
        move(x, w, px, py);
        x.button(w, px, py, 1, true);
        frames(2);
        // X reports the button state as it was just before an event, so a release still carries
        // the mask of the button being let go.
        x.button(w, px, py, 1, false, Button1Mask);
        frames(3);
    }
    SketchId sketch_id;
};

TEST_F(SketchDimensionWindow, TypedValueSizesTheLineAndItsLabelShowsIt) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const SketchEntityId line = open_sketch_with_line();
    ui::AppState& state = app->state;
    ui::set_active_sketch_tool(ui::SketchContext{state}, ui::SketchTool::Dimension);
    frames(3);
    // The rectangle and plane are placeholders: the call only probes whether a pointer ray can be
    // had at all. Without one the tool cannot pick anything, so the test is skipped rather than
    // failed.
    if (!ui::pointer_to_sketch_ray(ui::ConstSketchContext{state}, ui::Rect{{0, 0}, {100, 100}}, Plane{}, {50, 50}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";

    const auto at = pixel_of({50, 0});
    ASSERT_TRUE(at) << "the line shows in the view";
    move(x, *w, at->first, at->second);
    ASSERT_TRUE(sketch_mode(state.active_session()).hover &&
                sketch_mode(state.active_session()).hover->item == SketchSelectionItem{line})
        << "the tool finds the line under the pointer";

    press_and_release(x, *w, at->first, at->second);
    ASSERT_TRUE(sketch_mode(state.active_session()).dimension_target) << "the line's length waits for its label";
    // Window y grows downwards, so minus 80 puts the label above the line, in empty space.
    press_and_release(x, *w, at->first, at->second - 80);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).dimensions.editor) << state.status_text;
    // Copied while the editor is open: Enter closes it, and the id is still needed to find the
    // constraint and its label.
    const ConstraintId dimension = sketch_tab_state(state.active_session()).dimensions.editor->dimension;

    frames(3);
    for (KeySym k : {XK_1, XK_0, XK_0}) {
        x.tap(*w, k);
        frames(2);
    }
    x.tap(*w, XK_Return);
    frames(5);

    EXPECT_FALSE(sketch_tab_state(state.active_session()).dimensions.editor) << state.status_text;
    const sketch::Sketch& s = state.active_session().part.sketches.at(sketch_id).sketch;
    const auto& l = std::get<sketch::Line>(s.entities.at(line).geo);
    EXPECT_NEAR(norm(cad::operator-(l.end, l.start)), 100.0, 1e-6);
    // The two false arguments stand for "has no equation" and "is not driven", so the plain number
    // is expected.
    EXPECT_EQ(ui::format_dimension_value(s.constraints.at(dimension), state.active_session().part.units, false, false),
              "100");
    EXPECT_TRUE(sketch_tab_state(state.active_session()).dimensions.label_rects.contains(dimension))
        << "the label is drawn";
}

TEST_F(SketchDimensionWindow, TheRectangleEndsFullyDefinedWithAnExpression) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    // 110 x 55, close enough to 100 x 50 that the view does not follow the edits.
    const SketchEntityId bottom = open_rectangle(110, 55, false)[0];
    ui::set_active_sketch_tool(ui::SketchContext{state}, ui::SketchTool::Dimension);
    frames(3);
    if (!ui::pointer_to_sketch_ray(ui::ConstSketchContext{state}, ui::Rect{{0, 0}, {100, 100}}, Plane{}, {50, 50}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    // Looks the sketch up on each call, so no reference to it is kept across the frames that edit
    // it.
    const auto sk = [&]() -> const sketch::Sketch& {
        return state.active_session().part.sketches.at(sketch_id).sketch;
    };
    const auto label_text = [&](const ConstraintId& d) {
        return ui::format_dimension_value(sk().constraints.at(d), state.active_session().part.units,
                                          has_dimension_equation(state.active_session().part, sketch_id, d),
                                          sk().driven.contains(d));
    };

    // A lambda that returns a value cannot use ASSERT, so a missing pixel is recorded as a failure
    // and (0, 0) lets the test run on. Each call projects afresh, which matters once the rectangle
    // has changed size.
    const auto pixel = [&](double sx, double sy) {
        const auto p = pixel_of({sx, sy});
        EXPECT_TRUE(p) << "the sketch point shows in the view";
        return p.value_or(std::pair{0, 0});
    };
    const auto click = [&](std::pair<int, int> p, int dx = 0, int dy = 0) {
        press_and_release(x, *w, p.first + dx, p.second + dy);
    };
    const auto [bx, by] = pixel(0, -25);
    move(x, *w, bx, by);
    ASSERT_TRUE(sketch_mode(state.active_session()).hover &&
                sketch_mode(state.active_session()).hover->item == SketchSelectionItem{bottom})
        << "the tool finds the bottom where the camera shows it";

    click(pixel(0, -25));
    // Plus 40 is below the bottom side, outside the rectangle, so the second click places the
    // label and does not land on another side.
    click(pixel(0, -25), 0, 40);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).dimensions.editor) << state.status_text;
    const ConstraintId width = sketch_tab_state(state.active_session()).dimensions.editor->dimension;
    frames(3);
    type(x, *w, {XK_1, XK_0, XK_0});
    const auto editor_closed = [&] { return !sketch_tab_state(state.active_session()).dimensions.editor; };
    x.tap(*w, XK_Return);
    ASSERT_TRUE(frames_until(editor_closed)) << state.status_text;
    // The undimensioned rectangle has two freedoms, width and height; the typed width takes one.
    EXPECT_EQ(verdict(), "UnderConstrained { dof: 1 }");

    // The side now stands at x = 50.
    click(pixel(50, 2.5));
    // The side runs from y = -25 to y = 30, so 2.5 is its middle. The label goes 40 pixels to the
    // right, outside the rectangle.
    click(pixel(50, 2.5), 40, 0);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).dimensions.editor) << state.status_text;
    const ConstraintId height = sketch_tab_state(state.active_session()).dimensions.editor->dimension;
    frames(3);
    type(x, *w, {XK_equal, XK_1, XK_0, XK_0, XK_slash, XK_2});
    ASSERT_TRUE(sketch_tab_state(state.active_session()).dimensions.editor);
    EXPECT_EQ(sketch_tab_state(state.active_session()).dimensions.editor->text, "=100/2")
        << "the first key replaces the value shown";
    x.tap(*w, XK_Return);
    ASSERT_TRUE(frames_until(editor_closed)) << state.status_text;
    EXPECT_EQ(verdict(), "FullyConstrained");
    EXPECT_EQ(label_text(width), "100");
    EXPECT_EQ(label_text(height), "Σ 50");
    // The equation is stored without the leading "=" that was typed, while the label shows its
    // result, 100/2 = 50.
    EXPECT_EQ(state.active_session().part.dimension_equations.at(sketch_id).at(height), "100/2");
    EXPECT_TRUE(sketch_tab_state(state.active_session()).dimensions.label_rects.contains(width))
        << "the labels are drawn";
    EXPECT_TRUE(sketch_tab_state(state.active_session()).dimensions.label_rects.contains(height));
}

TEST_F(SketchDimensionWindow, ALengthTheRectangleAlreadyFixesIsPlacedAsDriven) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    open_rectangle(100, 50, true);
    ui::set_active_sketch_tool(ui::SketchContext{state}, ui::SketchTool::Dimension);
    frames(3);
    if (!ui::pointer_to_sketch_ray(ui::ConstSketchContext{state}, ui::Rect{{0, 0}, {100, 100}}, Plane{}, {50, 50}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    const auto sk = [&]() -> const sketch::Sketch& {
        return state.active_session().part.sketches.at(sketch_id).sketch;
    };
    // The starting point matters: with no freedom left, a further length can only repeat what is
    // already fixed.
    ASSERT_EQ(verdict(), "FullyConstrained");
    const auto label_text = [&](const ConstraintId& d) {
        return ui::format_dimension_value(sk().constraints.at(d), state.active_session().part.units,
                                          has_dimension_equation(state.active_session().part, sketch_id, d),
                                          sk().driven.contains(d));
    };

    const auto pixel = [&](double sx, double sy) {
        const auto p = pixel_of({sx, sy});
        EXPECT_TRUE(p) << "the sketch point shows in the view";
        return p.value_or(std::pair{0, 0});
    };
    const auto click = [&](std::pair<int, int> p) { press_and_release(x, *w, p.first, p.second); };
    // The top, at y = 25: its length is what the bottom already fixes.
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    click(pixel(0, 25));
    ASSERT_TRUE(sketch_mode(state.active_session()).dimension_target) << "the top's length waits for its label";
    const auto [tx, ty] = pixel(0, 25);
    move(x, *w, tx, ty - 40);
    // Pressed and released by hand so that the wait below can follow the new undo entry instead of
    // a set number of frames.
    x.button(*w, tx, ty - 40, 1, true);
    frames(2);
    x.button(*w, tx, ty - 40, 1, false, Button1Mask);
    ASSERT_TRUE(frames_until([&] { return state.active_session().part_history().undo_entries.size() > steps; }));
    frames(3);
    EXPECT_FALSE(sketch_tab_state(state.active_session()).dimensions.editor) << "a driven dimension opens no editor";
    // The wait ends on any growth of the history; this checks that placing the label made exactly
    // one step.
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
    ASSERT_TRUE(sketch_mode(state.active_session()).selected_dimension);
    EXPECT_TRUE(sk().driven.contains(*sketch_mode(state.active_session()).selected_dimension));
    // The parentheses mark a driven value, and 100 is measured from the top, whose length was
    // never typed.
    EXPECT_EQ(label_text(*sketch_mode(state.active_session()).selected_dimension), "(100)");
    // A driven length only measures, so adding it leaves the verdict as it was.
    EXPECT_EQ(verdict(), "FullyConstrained");
    frames(2);
    EXPECT_TRUE(sketch_tab_state(state.active_session())
                    .dimensions.label_rects.contains(*sketch_mode(state.active_session()).selected_dimension));
}

TEST_F(SketchDimensionWindow, DigitsTypedOnASelectedLabelAllReachTheValueBox) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId line = sketch::add_entity(s, {sketch::Line{{-40, 0}, {40, 0}}});
    using R = sketch::PointRoleKind;
    // The line already runs from -40 to 40, so the value 80 holds without moving anything.
    const ConstraintId length = sketch::add_constraint(s, sketch::Distance{{line, R::Start}, {line, R::End}, 80.0});
    // Lifts the label clear of the line, so that a click at its centre meets the label and not the
    // line.
    s.label_offsets[length] = Vec2{0, 20};
    sketch_id = open_sketch_on_top(std::move(s));
    frames(4);
    ui::SketchModeState& m = sketch_mode(app->state.active_session());
    ui::SketchTabState& tab = ui::sketch_tab_state(app->state.active_session());
    const auto box = tab.dimensions.label_rects.find(length);
    ASSERT_NE(box, tab.dimensions.label_rects.end()) << "the label is drawn";
    // Copied out before more frames run, since drawing may refresh the map the iterator points
    // into.
    const ui::Pos2 centre = box->second.center();
    const int px = static_cast<int>(centre.x), py = static_cast<int>(centre.y);
    move(x, *w, px, py);
    x.button(*w, px, py, 1, true);
    frames(2);
    x.button(*w, px, py, 1, false, Button1Mask);
    frames(30);  // past the double-click time
    ASSERT_EQ(m.selected_dimension, length) << "the click selects the label";
    // The box must still be closed here, so that the first digit is what opens it.
    ASSERT_FALSE(tab.dimensions.editor);

    type(x, *w, {XK_1, XK_2});
    ASSERT_TRUE(tab.dimensions.editor);
    // Had focusing the field selected its content, the 2 would have replaced the 1 and left "2".
    EXPECT_EQ(tab.dimensions.editor->text, "12");
    type(x, *w, {XK_BackSpace});
    ASSERT_TRUE(tab.dimensions.editor);
    // One character goes, which shows that the caret stands at the end with nothing selected.
    EXPECT_EQ(tab.dimensions.editor->text, "1");
    // The 5 joins the remaining 1, so Enter applies 15 and the line shrinks from 80 to 15.
    type(x, *w, {XK_5, XK_Return});
    frames(3);
    EXPECT_FALSE(tab.dimensions.editor) << app->state.status_text;
    const auto& l =
        std::get<sketch::Line>(app->state.active_session().part.sketches.at(sketch_id).sketch.entities.at(line).geo);
    EXPECT_NEAR(norm(cad::operator-(l.end, l.start)), 15.0, 1e-6);
}

}  // namespace
}  // namespace cad
