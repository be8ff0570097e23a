#pragma once
// The test mode's start-up: the checks that make the directory named on the command line private
// to this run and claim it, the four environment switches, the per-user folders a run keeps inside
// its directory, the starting part (the fixture), and the application built with its command
// channel and F12 screenshot sequence. Called once by the process entry on the main thread before
// and while the window opens; the configuration lives only until the application is built.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/qa/native_qa_channel.h"
#include "ui/qa/native_qa_screenshots.h"
#include "ui/shell/cad_app.h"

namespace cad::ui {

struct AppState;

struct NativeQaConfig {
    std::filesystem::path qa_dir;                  // canonical
    std::shared_ptr<const QaFolder> folder;        // the directory, held from its check on
    std::string window_title;                      // "CAD Native UI QA {leaf}"
    std::string sha = "unknown";                   // replaced by the build revision before use
    std::string kernel = "null";                   // replaced by the kernel's name before use
    std::optional<std::filesystem::path> fixture;  // canonical
    bool allow_recovery = false;
    bool legacy_rename = false;
    bool real_dialogs = false;
    bool real_input = false;
    std::function<void()> window_shown = {};  // the window's `shown`
};

// True exactly when the variable exists and its value is "1".
bool env_flag_is_one(const char* name);

// The checks of the directory (absolute, below the temporary root, every folder between the root
// and it this user's and closed to other users, itself owned by this user with mode 0700, empty)
// and of the fixture, then the claim ".native-ui-qa.lock" and the switches. The directory is held
// by its descriptor from the check on, and the claim and everything the run writes there later go
// through it. The first failing check gives the error text; none of the checks before the claim
// writes.
std::expected<NativeQaConfig, std::string> prepare_native_qa_dir(const std::filesystem::path& dir,
                                                                 const std::optional<std::filesystem::path>& fixture);
std::expected<NativeQaConfig, std::string> qa_config(const std::filesystem::path& dir);
std::expected<NativeQaConfig, std::string> qa_config_with_fixture(const std::filesystem::path& dir,
                                                                  const std::filesystem::path& fixture);

// The per-user folders of a run. A run never touches the user's own settings, recent files and
// autosave backups: unless the caller set both APPDATA and LOCALAPPDATA to absolute paths (the
// only variables on this platform that a caller sets on purpose to choose them), both are
// pointed at folders inside the test directory ("user-data" and "user-logs"). The XDG variables
// do not count: a desktop session sets them to the user's own folders.
struct QaUserFolders {
    std::filesystem::path appdata;
    std::filesystem::path localappdata;
};
std::optional<QaUserFolders> qa_private_user_folders(const std::filesystem::path& qa_dir,
                                                     const std::optional<std::string>& appdata,
                                                     const std::optional<std::string>& localappdata);
// Reads both variables and sets them to the private folders when they are needed.
void redirect_user_folders_into(const std::filesystem::path& qa_dir);

// The fixture, recent-store and scenario steps of start-up. Returns the F12 sequence {dir, 0, 0},
// or the text that ends the run before its first frame ("seed private native QA recent-file
// store: {}", "open native saved-part fixture through production open path: {status}").
// The legacy rename scenario sets the path and saves the two named views; the rename editor it
// would open has no window yet.
std::expected<NativeScreenshotSequence, std::string> qa_open_fixture(AppState& app, const NativeQaConfig& config);

// The normal application followed by the test-mode steps: the accessibility output on, the
// fixture, the command channel (or "failure.txt" with "start native QA command channel: {}").
// The error is qa_open_fixture's.
std::expected<CadApp, std::string> cad_app_new_with_qa(AppState state, CreationContext& context, NativeQaConfig config);

// Opens the window titled by the configuration and runs the test-mode application in it; the
// raw-input hook is installed when the channel exists.
std::expected<void, std::string> run_qa_window(AppState state, NativeQaConfig config);

}  // namespace cad::ui
