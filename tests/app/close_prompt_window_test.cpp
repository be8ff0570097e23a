// Closing the real window with unsaved work, through the X server: after an edit (and its
// backup), the window manager's close request is refused and "Save Changes Before Closing" asks
// about Part1; a click on its "Don't Save" button closes the window and removes the backup.
#include <filesystem>

#include "ui/kit/accessibility.h"
#include "ui/shell/core/autosave.h"
#include "ui/state/app_state.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

namespace cad {
namespace {

const ui::AccessNode* node_labelled(ui::UiContext& ctx, std::string_view label) {
    return ctx.access().find_by_label(label);
}

TEST_F(MainWindow, CloseAsksAndDontSaveClosesAndRemovesTheBackups) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, found);
    ui::AppState& state = app->state;

    ui::change_document_units(state.active_session(), UnitSystem::Inches);
    ASSERT_TRUE(ui::session_has_unsaved_changes(state.active_session())) << "the edit is unsaved";
    const auto backups = ui::autosave_now(state);
    ASSERT_TRUE(backups) << backups.error();
    ASSERT_EQ(backups->size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(backups->front()));

    x.request_close(*found);
    frames(4);
    EXPECT_TRUE(state.close_prompt_open) << "the close is refused and the prompt opens";
    EXPECT_FALSE(state.close_confirmed);
    ASSERT_TRUE(node_labelled(shell->ui(), "Save changes to Part1 before closing?"));
    const ui::AccessNode* dont_save = node_labelled(shell->ui(), "Don't Save");
    ASSERT_TRUE(dont_save);
    ASSERT_TRUE(dont_save->bounds);
    const int cx = static_cast<int>((dont_save->bounds->left + dont_save->bounds->right) / 2);
    const int cy = static_cast<int>((dont_save->bounds->top + dont_save->bounds->bottom) / 2);

    x.move_pointer(*found, cx, cy);
    frames(2);
    x.button(*found, cx, cy, 1, true);
    frames(2);
    x.button(*found, cx, cy, 1, false);
    bool open = true;
    for (int i = 0; i < 10 && open; ++i) {
        open = shell->run_frame([&](ui::UiContext& ctx) { ui::cad_app_update(*app, ctx, *control); });
    }
    EXPECT_FALSE(open) << "Don't Save closes the window";
    EXPECT_TRUE(state.close_confirmed);
    EXPECT_FALSE(std::filesystem::exists(backups->front())) << "and removes the backup";
}

}  // namespace
}  // namespace cad
