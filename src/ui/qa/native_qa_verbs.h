#pragma once
// The verbs of the test mode: each runs a typed request on the live application through the
// same functions its menus, dialogs and input reach, and returns the step the command then waits
// on, or an error text. Checks come before the first change; nothing is rolled back after it.
//
// The command loop calls qa_execute_command once, on the frame a command begins, on the UI
// thread. The file verbs live in native_qa_file_verbs.cpp, the window, view and camera verbs in
// native_qa_view_verbs.cpp, the session, autosave and quit verbs in native_qa_session_verbs.cpp,
// the input and modelling verbs in native_qa_input_verbs.cpp.

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/qa/native_qa_access.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;
class UiContext;

struct QaVerbContext {
    NativeQaChannel& channel;
    QaActiveCommand& command;
    UiContext& ui;
    AppState& state;
    const QaAccessSource& access;
};

// Runs the active command's request (the `Begin` step). Sets the command's earliest settle
// frame to two frames on first; an error is answered on this frame, a step from the next one.
std::expected<QaStep, std::string> qa_execute_command(QaVerbContext& cx);

// The input verbs (click, set_value, click_viewport, pick_world, hover_world, drag_viewport,
// drawing_click) and the command and modelling verbs (command, mate_entities, project_circle,
// rollback_bar); nothing for any other request.
std::optional<std::expected<QaStep, std::string>> qa_run_input_or_model_verb(QaVerbContext& cx);

// ---- the write sandbox -----------------------------------------------------------------------

// The extensions a document may be saved under, in the order refusals list them.
inline constexpr std::array<std::string_view, 3> kQaDocumentExtensions{"cadpart", "cadasm", "caddraw"};

// The part of the file name after its last dot; none without a file name, without a dot, or
// when the only dot starts the name (".cadpart"); empty for a name ending in a dot.
std::optional<std::string> qa_path_extension(const std::filesystem::path& path);
// The extension equals one of `extensions`, ASCII case ignored; false without one.
bool path_extension_in(const std::filesystem::path& path, std::span<const std::string_view> extensions);

// Whether a test command may write a new file at `path`, or the refusal, in this order: "path
// must be absolute: {}", "path must use .{}: {}" (extensions joined by " or ."), "path has no
// parent directory: {}", "parent directory must already exist: {} ({})", the temporary root's
// own failure, "QA writes are limited to paths below {}: {}", "parent directory must not be a
// symbolic link: {}", "parent directory must be this user's and closed to other users: {}"
// (every folder below the root up to the parent; the first one open to others is named),
// "refusing to overwrite {}" (anything at the path, a dangling link included); a name the
// folder cannot hold is "file name is too long: {} ({n} bytes; the folder takes at most {max})",
// and a path that cannot be looked at "cannot check {} ({system error})".
std::expected<void, std::string> qa_check_write_path(const std::filesystem::path& path,
                                                     std::span<const std::string_view> extensions);
// Creates the accepted path empty and exclusively (never through a link), so that something
// appearing there after the check is refused rather than replaced: "refusing to overwrite {}".
// The writer then replaces the empty file with its own.
std::expected<void, std::string> qa_claim_write_path(const std::filesystem::path& path);

// The active document's file lies in a folder below the temporary root (both in canonical
// form); false without a file or when either cannot be resolved.
bool active_file_below_temp_root(const DocumentSession& session);

// Dispatches the command when it is available now, else "{debug text} is disabled: {reason}".
std::expected<void, std::string> qa_run_app_command(AppState& app, const AppCommand& command);

// ---- the window ------------------------------------------------------------------------------

// The 3D viewport's size in points from the accessibility tree, else the window's content
// size, each at least 1.
std::array<double, 2> qa_viewport_size(const UiContext& ui, const QaAccessSource& access);

}  // namespace cad::ui
