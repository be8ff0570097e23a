// The top menu panel in the real main window, clicked through the X server: View > Theme > Dark
// saves the theme with the other six settings and turns the top panel and the toolkit's panels to
// the dark theme's fills, and the Undo quick button of a fresh part is greyed with its reason.
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <sstream>

#include "ui/state/app_state.h"

namespace cad {
namespace {

class MenuBarWindow : public test::AccessibleMainWindow {
protected:
    // Clicks the label until `done` holds, opening the menus before it again where a click of the
    // test run's other windows closed them.
    bool click_until(const test::X11Client& x, Window w, std::vector<std::string_view> path,
                     const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 5 && !done(); ++attempt) {
            for (std::string_view label : path) {
                if (!node(label) || !click(x, w, label)) break;
            }
        }
        return done();
    }

    std::array<int, 3> pixel(int px, int py) {
        screenshot.reset();
        shell->ui().request_screenshot(std::any(1));
        for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
        if (!screenshot) return {-1, -1, -1};
        const std::uint8_t* p = screenshot->rgba.data() + (static_cast<std::size_t>(py) * screenshot->width + px) * 4;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(MenuBarWindow, ViewThemeDarkIsSavedAndTurnsThePanel) {
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto found = x_window(x);
    ASSERT_TRUE(found);
    ui::AppState& state = app->state;
    ASSERT_EQ(state.theme, ui::ThemeMode::light);
    EXPECT_EQ(pixel(720, 1), (std::array<int, 3>{226, 230, 235})) << "the light panel";

    ASSERT_TRUE(click_until(x, *found, {"View", "Theme", "Dark"}, [&] { return state.theme == ui::ThemeMode::dark; }));
    frames(2);
    EXPECT_EQ(node("Dark"), nullptr) << "choosing a theme closes the menu";

    std::ifstream in(state.settings_path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    EXPECT_NE(saved.find("\"theme\": \"dark\""), std::string::npos) << saved;
    for (const char* key : {"\"theme\"", "\"display_mode\"", "\"autosave_enabled\"", "\"autosave_interval_minutes\"",
                            "\"default_units\"", "\"confirm_delete\"", "\"shortcut_bars\""}) {
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(pixel(720, 1), (std::array<int, 3>{14, 17, 22})) << "the dark panel";
    // The panels the toolkit fills take the dark theme's panel fill, not the toolkit's own grey.
    EXPECT_EQ(pixel(1340, 700), (std::array<int, 3>{22, 27, 35})) << "the Properties panel";
}

TEST_F(MenuBarWindow, UndoQuickButtonIsGreyedWithItsReason) {
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto found = x_window(x);
    ASSERT_TRUE(found);
    const ui::AccessNode* undo = node("Undo the last document change");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->role, ui::AccessRole::Button);
    EXPECT_TRUE(undo->disabled);
    EXPECT_EQ(undo->description, "Nothing to undo yet");
    EXPECT_LE(undo->bounds->bottom, 32.0) << "in the top panel";

    const std::string status = app->state.status_text;
    ASSERT_TRUE(click(x, *found, "Undo the last document change"));
    EXPECT_EQ(app->state.status_text, status) << "a click on it does nothing";
}

}  // namespace
}  // namespace cad
