// The command palette and the part shortcut bar in the real window, driven by key presses sent
// through the X server: Ctrl+K opens the palette, typed text reaches its query, Enter runs the
// first result (Wireframe for "wire") and closes it; S opens the part bar with its sixteen
// buttons as accessibility nodes, Escape closes it again, and so does a change of mode; the bar's
// right-click menu holds "Customize…", which opens the customiser for that bar.
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/commands/command_registry.h"
#include "ui/commands/shortcut_bars.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"
#include "ui/commands/command_palette_state.h"

#include <X11/keysym.h>

namespace cad {
namespace {

TEST_F(MainWindow, CtrlKTypedQueryAndEnterRunWireframe) {
    OPEN_WINDOW_FOR_KEYS(x, found);
    const ui::AppState& state = app->state;
    ASSERT_NE(state.active_session().display_mode, DisplayMode::Wireframe);

    x.tap_with_ctrl(*found, XK_k);
    frames(3);
    ASSERT_TRUE(state.command_palette_open) << "Ctrl+K opens the palette";
    EXPECT_EQ(command_palette(state).kind, ui::PaletteKind::Palette);

    for (KeySym k : {XK_w, XK_i, XK_r, XK_e}) {
        x.tap(*found, k);
        frames(2);
    }
    EXPECT_EQ(command_palette(state).query, "wire");
    x.tap(*found, XK_Return);
    frames(3);
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);
    EXPECT_FALSE(state.command_palette_open) << "a pick closes the palette";
    ASSERT_FALSE(command_palette(state).recent_commands.empty());
    EXPECT_EQ(command_palette(state).recent_commands.front(), ui::command::display_mode(DisplayMode::Wireframe));
}

TEST_F(MainWindow, SShowsThePartBarAndEscapeClosesIt) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, found);
    const ui::AppState& state = app->state;

    x.tap(*found, XK_s);
    frames(3);
    ASSERT_TRUE(state.command_palette_open) << "S opens the bar";
    EXPECT_EQ(command_palette(state).kind, ui::PaletteKind::PartBar);
    ASSERT_TRUE(command_palette(state).anchor);
    EXPECT_EQ(*command_palette(state).anchor, (ui::Pos2{840, 490})) << "the bar stands at the pointer";

    // The popup's command buttons, as a test mode would find them.
    const ImGuiID popup = ImHashStr("part_shortcut_palette");
    std::vector<std::string> buttons;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (n.window == popup && n.role == ui::AccessRole::Button) buttons.push_back(n.label);
    }
    std::vector<std::string> expected;
    for (const auto& group : ui::default_shortcut_bar(ui::ShortcutBar::Part))
        for (const auto& c : group) expected.emplace_back(*ui::command_title(c));
    expected.emplace_back("More commands\u2026");
    expected.emplace_back("Customize\u2026");
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(expected.size(), 18u) << "sixteen commands and the two links";

    x.tap(*found, XK_Escape);
    frames(3);
    EXPECT_FALSE(state.command_palette_open) << "Escape closes the bar";
    EXPECT_EQ(state.status_text, "Ready") << "and cancels nothing else";

    // A bar belongs to its kind of work: it closes when the mode changes under it.
    x.tap(*found, XK_s);
    frames(3);
    ASSERT_TRUE(state.command_palette_open);
    app->state.active_session().editor_mode = ui::EditorMode::Sketch;
    frames(1);
    EXPECT_FALSE(state.command_palette_open);
}

TEST_F(MainWindow, TheBarsRightClickMenuOpensTheCustomiser) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, found);
    const ui::AppState& state = app->state;

    x.tap(*found, XK_s);
    frames(3);
    ASSERT_TRUE(state.command_palette_open);
    ASSERT_TRUE(click(x, *found, "More commands\u2026", Button3));
    EXPECT_TRUE(state.command_palette_open) << "a right click is no press outside";
    EXPECT_FALSE(state.bar_customiser_open);
    const ui::AccessNode* entry = nullptr;
    for (const ui::AccessNode& n : shell->ui().access().nodes())
        if (n.role == ui::AccessRole::MenuItem && n.label == "Customize\u2026") entry = &n;
    ASSERT_TRUE(entry) << "the menu's one entry";
    ASSERT_TRUE(click(x, *found, entry));
    EXPECT_TRUE(state.bar_customiser_open);
    EXPECT_EQ(bar_customiser(app->state).bar, static_cast<std::uint8_t>(ui::ShortcutBar::Part));
    EXPECT_FALSE(state.command_palette_open) << "the bar gives way to the customiser";
}

}  // namespace
}  // namespace cad
