// The file-dialog seam: prepared answers are taken once and only by their kind, an unprepared
// dialog is refused while answers must be prepared, and GTK's chooser without a display reports
// that it cannot open instead of answering as a cancel.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace cad::platform {
namespace {

// Counts the dialogs that reached the screen.
class CountingDialogs final : public FileDialogs {
public:
    DialogResult show(DialogKind, const FileDialogRequest&) override {
        ++shown;
        return DialogChoice{};
    }
    int shown = 0;
};

TEST(FileDialogs, PreparedAnswersAndRefusals) {
    DialogAnswers answers;
    CountingDialogs dialogs;
    arm_dialog_answer(answers, DialogKind::Open, "/one");
    arm_dialog_answer(answers, DialogKind::Open, "/two");
    EXPECT_EQ(*run_file_dialog(answers, dialogs, DialogKind::Save, {}), std::nullopt);
    EXPECT_EQ(*run_file_dialog(answers, dialogs, DialogKind::Open, {}), std::filesystem::path("/two"));
    EXPECT_FALSE(dialog_answer_armed(answers, DialogKind::Open));
    EXPECT_EQ(dialogs.shown, 1) << "only the unprepared save dialog was shown";

    answers.dialogs_must_be_armed = true;
    auto refused = run_file_dialog(answers, dialogs, DialogKind::Save, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "no prepared answer for the save dialog");
    EXPECT_EQ(answers.refused_kind, DialogKind::Save);
    EXPECT_EQ(dialogs.shown, 1);
}

TEST(FileDialogs, WithoutADisplayTheChooserSaysItCannotOpen) {
    // GTK starts on the first dialog of the process, which this is; it then finds no display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto result = native_file_dialogs()->show(DialogKind::Open, FileDialogRequest{});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "no display for the file chooser");
}

}  // namespace
}  // namespace cad::platform
