// 3D sketch mode in the real window, driven through the X server: in a new 3D sketch seen from
// above, a click on the tool panel's Line and two clicks in the view add one line ("3D line
// added") as one undo step, at the places clicked on the XY plane, and the view paints it.
#include <gtest/gtest.h>

#include "ui/sketch/sketch3d_placement.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_tab_state.h"
#include "viewport/camera.h"

#include "document/undo.h"
#include "main_window_fixture.h"

namespace cad {
namespace {

class Sketch3dWindow : public AccessibleMainWindow {
protected:
    // The selectable with that label whose middle lies closest to the view's top-left corner: the
    // 3D sketch panel's, not a toolbar's of the same name.
    const ui::AccessNode* panel_node(std::string_view label) {
        const ui::AccessNode* best = nullptr;
        float best_score = 1e9f;
        for (const ui::AccessNode& n : shell->ui().access().nodes()) {
            if (n.label != label || !n.bounds) continue;
            const float score = n.bounds->top + n.bounds->left * 0.01f;
            if (n.role == ui::AccessRole::SelectableLabel && score < best_score) {
                best = &n;
                best_score = score;
            }
        }
        return best;
    }
};

TEST_F(Sketch3dWindow, TwoClicksWithTheLineToolAddOnePaintedLine) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    const std::optional<SketchId> sketch = ui::cmd_new_3d_sketch(ui::SketchContext{state});
    ASSERT_TRUE(sketch);
    camera_set_standard_view(state.active_session().camera, StandardView::Top);
    state.active_session().camera.animation.reset();
    frames(3);

    ASSERT_TRUE(click(x, *w, panel_node("Line"))) << "the panel's Line tool";
    EXPECT_EQ(sketch_tab_state(state.active_session()).sketch3d.tool, ui::Sketch3dTool::Line);

    const int ax = 700, ay = 430, bx = 920, by = 560;
    move(x, *w, bx, by);
    const auto before = capture();
    const std::size_t steps = state.active_session().part_history().undo_entries.size();

    for (const auto& [px, py] : {std::pair{ax, ay}, std::pair{bx, by}}) {
        move(x, *w, px, py);
        ASSERT_TRUE(sketch_tab_state(state.active_session()).sketch3d.hover)
            << "the pointer finds the XY plane at " << px << ", " << py;
        x.button(*w, px, py, Button1, true);
        frames(2);
        x.button(*w, px, py, Button1, false, Button1Mask);
        frames(3);
    }
    EXPECT_EQ(state.status_text, "3D line added");
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1) << "one undo step";
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add 3D line");
    const auto& entities = state.active_session().part.sketches_3d.at(*sketch).sketch.entities;
    ASSERT_EQ(entities.size(), 1u);
    const auto& line = std::get<sketch::Line3d>(entities.begin()->second);
    EXPECT_NEAR(line.start[2], 0, 1e-9) << "on the working plane";
    EXPECT_NEAR(line.end[2], 0, 1e-9);
    EXPECT_LT(line.start[0], line.end[0]) << "left to right on screen is +X from above";
    EXPECT_GT(line.start[1], line.end[1]) << "top to bottom on screen is -Y from above";

    const auto after = capture();
    ASSERT_TRUE(before && after);
    int differs = 0;
    for (int t = 1; t < 10; ++t) {
        const int px = ax + (bx - ax) * t / 10, py = ay + (by - ay) * t / 10;
        for (int d = -1; d <= 1; ++d) differs += pixel_sum(*before, px, py + d) != pixel_sum(*after, px, py + d);
    }
    EXPECT_GT(differs, 5) << "the line is painted between the two clicks";
}

}  // namespace
}  // namespace cad
