#pragma once
// The file dialogs every command that asks for a path goes through: the request a command
// makes, the one interface that shows a dialog (GTK 3's file chooser on this platform, a
// scripted one in tests), and the prepared answers that let the test mode run those commands
// unattended.
//
// Dialogs are shown on the user-interface thread and block it until the user answers. GTK is
// initialised on the first dialog, not at start-up, so the program starts and runs without a
// display GTK could use; such a dialog then reports that it cannot open. The prepared answers
// are shared with the test-mode channel and guarded by their own mutex, which is never held
// while a dialog is open.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cad::platform {

enum class DialogKind : std::uint8_t { Open = 0, Save = 1 };

struct FileDialogFilter {
    std::string name;                     // "CAD Part"
    std::vector<std::string> extensions;  // without the dot: "cadpart"
    friend bool operator==(const FileDialogFilter&, const FileDialogFilter&) = default;
};

struct FileDialogRequest {
    std::vector<FileDialogFilter> filters;        // in the order they are offered
    std::filesystem::path start_folder;           // empty: the system's default folder
    std::string default_file_name;                // proposed name of a save dialog
    std::optional<std::uintptr_t> parent_window;  // native handle of the owner window
    friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

// A chosen path; none when the user cancelled or closed the dialog.
using DialogChoice = std::optional<std::filesystem::path>;
// Or the reason no dialog could be shown ("no display for the file chooser").
using DialogResult = std::expected<DialogChoice, std::string>;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Shows the dialog of `kind` and waits for the user.
    virtual DialogResult show(DialogKind kind, const FileDialogRequest& request) = 0;
};

// GTK 3's file chooser. One per process; call it on the user-interface thread only.
std::shared_ptr<FileDialogs> native_file_dialogs();

// Answers prepared for the next dialog of each kind.
struct DialogAnswers {
    std::mutex mutex;
    std::optional<std::filesystem::path> open_path;
    std::optional<std::filesystem::path> save_path;
    // Set by the test mode while native dialogs are not allowed: an unprepared dialog is refused.
    bool dialogs_must_be_armed = false;
    DialogKind refused_kind = DialogKind::Open;  // of the last refused request
};

// Replaces the prepared answer of that kind.
void arm_dialog_answer(DialogAnswers& answers, DialogKind kind, std::filesystem::path path);
bool dialog_answer_armed(DialogAnswers& answers, DialogKind kind);

// The prepared answer of that kind when there is one (taking it), else the refusal "no
// prepared answer for the {open|save} dialog" while answers must be prepared (recording the
// kind), else the dialog itself. A dialog that cannot be shown is an error, never a cancel.
DialogResult run_file_dialog(DialogAnswers& answers, FileDialogs& dialogs, DialogKind kind,
                             const FileDialogRequest& request);

}  // namespace cad::platform
