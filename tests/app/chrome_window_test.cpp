// The chrome's windows in the real main window, driven through the X server: Ctrl+N shows the
// New Document window as a window node with its tiles, Escape closes it and so does a click on
// Cancel, neither running a command; a click on the Options window's Confirm Delete box changes
// the setting and ui-settings.json on disk in the same frame.
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "support/temp_dir.h"
#include "ui/shell/options_window.h"
#include "ui/state/app_state.h"

namespace cad {
namespace {

class ChromeWindow : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell->ui().access().set_enabled(true);
    }
    void tap(const X11Client& x, Window w, KeySym key, unsigned state = 0) {
        x.key(w, key, true, state);
        x.key(w, key, false, state);
        frames(3);
    }
    // Control stays down while the frame reads the key, as under a user's hand.
    void ctrl_n(const X11Client& x, Window w) {
        x.key(w, XK_Control_L, true);
        x.key(w, XK_n, true, ControlMask);
        frames(2);
        x.key(w, XK_n, false, ControlMask);
        x.key(w, XK_Control_L, false, ControlMask);
        frames(2);
    }
};

TEST_F(ChromeWindow, CtrlNShowsNewDocumentAndEscapeOrCancelCloseIt) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const ui::AppState& state = app->state;
    ASSERT_FALSE(node("New Document"));

    ctrl_n(x, *w);
    ASSERT_TRUE(state.new_document_open) << "Ctrl+N opens the window";
    const ui::AccessNode* window = node("New Document");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role, ui::AccessRole::Window);
    for (const char* tile : {"Part", "Assembly", "Drawing", "Create Part", "Cancel"}) EXPECT_TRUE(node(tile)) << tile;
    EXPECT_TRUE(node("Drawing")->disabled) << "an empty part cannot be drawn";

    tap(x, *w, XK_Escape);
    EXPECT_FALSE(state.new_document_open) << "Escape closes it";
    EXPECT_FALSE(node("New Document"));
    EXPECT_EQ(state.status_text, "Ready") << "and runs nothing";

    ctrl_n(x, *w);
    ASSERT_TRUE(state.new_document_open);
    tap(x, *w, XK_Right);
    EXPECT_EQ(state.new_document_kind, ui::NewDocumentKind::Assembly) << "the arrows move the choice";
    ASSERT_TRUE(click(x, *w, "Cancel"));
    EXPECT_FALSE(state.new_document_open) << "Cancel closes it";
    EXPECT_EQ(state.status_text, "Ready");
}

TEST_F(ChromeWindow, OptionsConfirmDeleteIsSavedAtOnce) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    app->state.options_open = true;
    frames(3);
    ASSERT_TRUE(node("Options"));
    const auto& path = app->state.settings_path;
    ASSERT_TRUE(app->state.confirm_delete);

    ASSERT_TRUE(click(x, *w, ui::kConfirmDeleteLabel));
    EXPECT_FALSE(app->state.confirm_delete);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(test::read_all(path).find("\"confirm_delete\": false"), std::string::npos) << test::read_all(path);

    ASSERT_TRUE(click(x, *w, ui::kConfirmDeleteLabel));
    EXPECT_TRUE(app->state.confirm_delete);
    EXPECT_NE(test::read_all(path).find("\"confirm_delete\": true"), std::string::npos);
}

}  // namespace
}  // namespace cad
