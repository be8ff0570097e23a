// A feature page's Tab order in the real window, driven by key presses sent through the X server:
// the Edit Feature page of the block's extrusion opens with the pointer over the view and no
// field holding the keyboard; Tab brings it onto the page's first field, Tab moves on to the next
// and Shift+Tab back, and there typed text and Enter set the extrusion's distance (40 -> 25).
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "document/document.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/part_context.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

// The typed field that holds the keyboard in the last frame, by its accessible name or the label
// that names it; "" when none does.
std::string focused_field(const ui::AccessTable& access) {
    for (const ui::AccessNode& n : access.nodes()) {
        if (n.role != ui::AccessRole::TextInput || !n.focused) continue;
        if (!n.label.empty()) return n.label;
        for (const ui::AccessNode& l : access.nodes())
            if (std::ranges::find(n.labelled_by, l.id) != n.labelled_by.end()) return l.label;
        return "?";
    }
    return "";
}

TEST_F(AccessibleMainWindow, TabWalksAFeaturePagesFields) {
    OPEN_WINDOW_FOR_KEYS(x, found);
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    const FeatureId extrude = state.active_session().part.features.front().id;
    ASSERT_TRUE(ui::open_feature_page(ui::PartContext{state}, ui::FeatureEditPage{extrude}));
    frames(4);
    EXPECT_EQ(focused_field(shell->ui().access()), "") << "the page opens without the keyboard";

    x.tap(*found, XK_Tab);
    frames(4);
    const std::string first = focused_field(shell->ui().access());
    EXPECT_EQ(first, "Distance") << "Tab brings the keyboard onto the page's first field";

    // Tab goes on to the next field, Shift+Tab comes back.
    x.tap(*found, XK_Tab);
    frames(4);
    const std::string second = focused_field(shell->ui().access());
    EXPECT_NE(second, "");
    EXPECT_NE(second, first) << "Tab moves to the next field";
    x.tap(*found, XK_Tab, ShiftMask);
    frames(4);
    EXPECT_EQ(focused_field(shell->ui().access()), first) << "Shift+Tab comes back";

    // What is typed now reaches that field.
    x.tap_with_ctrl(*found, XK_a);
    frames(2);
    for (KeySym k : {XK_2, XK_5}) {
        x.tap(*found, k);
        frames(2);
    }
    x.tap(*found, XK_Return);
    frames(4);
    const auto* edit = ui::part_live_tab(state.active_session().wings).open_edit();
    ASSERT_TRUE(edit);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(edit->definition).distance, 25.0);
}

}  // namespace
}  // namespace cad
