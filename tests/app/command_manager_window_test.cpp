// The command manager in the real main window, clicked through the X server: the Features tab
// shows its buttons, a tab header switches the tab, a click on a greyed button changes nothing
// and a click on an available one runs its command.
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "ui/state/app_state.h"

namespace cad {
namespace {

class CommandManagerWindow : public test::AccessibleMainWindow {};

TEST_F(CommandManagerWindow, ButtonsShowTheirStateAndOnlyAvailableOnesAct) {
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto found = x_window(x);
    ASSERT_TRUE(found);
    ui::AppState& state = app->state;

    // An empty part opens on the Features tab, its buttons under the menu band.
    ASSERT_EQ(state.command_manager_tab, ui::CommandTab::Features);
    for (const char* title : {"Extrude", "Cut", "Fillet", "Shell", "Linear Pattern", "Plane"}) {
        const ui::AccessNode* n = node(title);
        ASSERT_NE(n, nullptr) << title;
        EXPECT_FALSE(n->disabled) << title;
        EXPECT_LE(n->bounds->bottom, 132.0) << title << ": under the 32-point menu panel";
    }

    // The band draws the buttons' icons in colour on its white surface.
    shell->ui().request_screenshot(std::any(1));
    for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
    ASSERT_TRUE(screenshot);
    int coloured = 0;
    for (int py = 36; py < 86; ++py) {  // the band starts under the 32-point menu panel
        for (int px = 0; px < 1440; ++px) {
            const std::uint8_t* p =
                screenshot->rgba.data() + (static_cast<std::size_t>(py) * screenshot->width + px) * 4;
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40) ++coloured;
        }
    }
    EXPECT_GT(coloured, 300) << "icons in the button row";

    // Other windows of the test run may take a click now and then; a click that did not arrive is
    // made again.
    for (int attempt = 0; attempt < 5 && state.command_manager_tab != ui::CommandTab::SheetMetal; ++attempt) {
        ASSERT_TRUE(click(x, *found, "Sheet Metal"));
    }
    ASSERT_EQ(state.command_manager_tab, ui::CommandTab::SheetMetal);
    const ui::AccessNode* flange = node("Edge Flange");
    ASSERT_NE(flange, nullptr);
    EXPECT_TRUE(flange->disabled);
    EXPECT_EQ(flange->description, "Create a Base Flange first");

    const std::string status = state.status_text;
    ASSERT_TRUE(click(x, *found, "Edge Flange"));
    EXPECT_EQ(state.status_text, status) << "a greyed button does nothing";
    EXPECT_EQ(state.command_manager_tab, ui::CommandTab::SheetMetal);
    // Its available neighbour, clicked the same way, runs its command.
    for (int attempt = 0; attempt < 5 && state.status_text == status; ++attempt) {
        ASSERT_TRUE(click(x, *found, "Base Flange"));
    }
    EXPECT_EQ(state.status_text,
              "Base Flange: select a plane or planar face to sketch the profile on, or an existing sketch");

    for (int attempt = 0; attempt < 5 && state.command_manager_tab != ui::CommandTab::Evaluate; ++attempt) {
        ASSERT_TRUE(click(x, *found, "Evaluate"));
    }
    ASSERT_EQ(state.command_manager_tab, ui::CommandTab::Evaluate);
    for (int attempt = 0; attempt < 5 && !state.active_session().section_view_enabled; ++attempt) {
        ASSERT_TRUE(click(x, *found, "Section View"));
    }
    EXPECT_TRUE(state.active_session().section_view_enabled) << "Section View toggles the section of the view";
    EXPECT_EQ(node("Section View")->toggled, true) << "and shows as pressed";
}

}  // namespace
}  // namespace cad
