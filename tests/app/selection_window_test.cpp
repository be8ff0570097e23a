// Selection in the real window with the real pointer of the X server, on a block the worker
// rebuilt through the feature evaluator: the face under the pointer is drawn in the hover colour,
// a click selects it ("Face selected"), a Shift-click on a second face adds it ("Selection window
// updated"), and a click on empty space clears the selection ("Selection cleared"). With the
// Reference Planes command run, the pointer over the Top plane lights it and a click selects it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "ui/commands/command_executor.h"
#include "ui/state/app_command.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/viewport_panel.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

// The face colour of the hovered face (the renderer draws it unlit).
constexpr int kHover[3] = {247, 181, 106};

class SelectionWindow : public MainWindow {
protected:
    void click(const X11Client& x, Window w, int px, int py, unsigned state = 0) {
        move(x, w, px, py);
        x.button(w, px, py, 1, true, state);
        frames(2);
        x.button(w, px, py, 1, false, state | Button1Mask);
        frames(3);
    }
    static bool near_colour(const ui::ColorImage& img, int px, int py, const int (&rgb)[3]) {
        const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(py) * img.width + px) * 4;
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - rgb[c]) > 6) return false;
        return true;
    }
};

TEST_F(SelectionWindow, HoverClickShiftClickAndEmptyClick) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    ASSERT_EQ(state.active_session().body_mesh_cache().size(), 1u) << state.status_text;
    // With the Properties panel hidden the view takes the window's width right of the tree, so
    // that its middle is where the block stands.
    state.panel_shown = false;

    // The block stands in the middle of the view: up from there the pointer finds a face of it,
    // down from there another one.
    auto find_face = [&](int from, int step, const std::optional<ui::SelectionItem>& other) -> std::optional<int> {
        for (int py = from; py > 200 && py < 800; py += step) {
            move(x, *w, 840, py);
            if (state.active_session().hovered && state.active_session().hovered->kind == ui::SelectionKind::Face &&
                !(other && ui::same_selection_item(*state.active_session().hovered, *other)))
                return py + step;  // one step further in, away from the edge
        }
        return std::nullopt;
    };
    const auto up = find_face(490, -8, std::nullopt);
    ASSERT_TRUE(up) << "a face of the block above the middle";
    move(x, *w, 840, *up);
    ASSERT_TRUE(state.active_session().hovered);
    ASSERT_EQ(state.active_session().hovered->kind, ui::SelectionKind::Face);
    const ui::SelectionItem first = *state.active_session().hovered;
    auto shot = capture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(near_colour(*shot, 846, *up + 4, kHover)) << "the hovered face is drawn in the hover colour";

    click(x, *w, 840, *up);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(ui::same_selection_item(state.active_session().selection[0], first));
    EXPECT_EQ(state.status_text, "Face selected");

    const auto down = find_face(500, 8, first);
    ASSERT_TRUE(down) << "a second face below the middle";
    move(x, *w, 840, *down);
    ASSERT_TRUE(state.active_session().hovered);
    const ui::SelectionItem second = *state.active_session().hovered;
    x.key(*w, XK_Shift_L, true);
    frames(2);
    click(x, *w, 840, *down, ShiftMask);
    x.key(*w, XK_Shift_L, false, ShiftMask);
    frames(2);
    ASSERT_EQ(state.active_session().selection.size(), 2u);
    EXPECT_TRUE(ui::same_selection_item(state.active_session().selection[1], second));
    EXPECT_EQ(state.status_text, "Selection window updated");

    // Far off to the left there is only the floor.
    click(x, *w, 300, 300);
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Selection cleared");
    EXPECT_FALSE(state.active_session().hovered);
}

TEST_F(SelectionWindow, AClickOnAShownPlaneSelectsIt) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    ui::execute_app_command(state, ui::AppCommand(ui::CommandKind::ToggleReferencePlanes));
    ASSERT_TRUE(state.active_session().part.standard_plane_visibility.xy);
    const ui::SelectionItem top = ui::SelectionItem::reference_plane(0);

    const auto over_top = point_over_top(x, *w);
    ASSERT_TRUE(over_top) << "the pointer finds the Top plane";

    click(x, *w, over_top->first, over_top->second);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(ui::same_selection_item(state.active_session().selection[0], top));
    EXPECT_EQ(state.status_text, "Reference plane selected");
}

}  // namespace
}  // namespace cad
