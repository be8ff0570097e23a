// The test mode's write sandbox and its file verbs: open, save, save_as, export and
// arm_file_dialog. Every file a test command makes the program write is new, has one of the
// verb's extensions and lies in a folder of this user's below the temporary root, which every
// user of the machine shares (never in the root itself), reached through folders only this user
// can change; the verbs then reach the same post-dialog functions as File menu.
// UI thread, inside the command loop.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "json/text.h"
#include "platform/atomic_file.h"
#include "platform/user_files.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/exchange_commands.h"
#include "ui/commands/flat_pattern_exports.h"
#include "ui/drawing/drawing_exports.h"
#include "ui/qa/core/native_qa_folder.h"
#include "ui/qa/core/native_qa_paths.h"
#include "ui/qa/native_qa_access.h"
#include "ui/qa/native_qa_verb_families.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/document_session.h"
#include "ui/state/document_tabs.h"
#include "ui/state/part_context.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace fs = std::filesystem;

namespace {

std::string os_error_text(int error) { return std::generic_category().message(error); }

std::string joined_extensions(std::span<const std::string_view> extensions) {
    std::string text;
    for (const auto e : extensions) {
        if (!text.empty()) text += " or .";
        text += e;
    }
    return text;
}

// The document the tab shows and its file (a drawing is not a tab's document in this version).
std::optional<fs::path> active_document_path(const DocumentSession& session) { return tab_primary_path(session); }

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The export formats: the allowed extensions, the command that must be available, the debug
// name, the request's own name and the File menu's post-dialog writer.
using ExportWriter = void (*)(AppState&, const fs::path&);
struct ExportRow {
    QaExportFormat format;
    std::array<std::string_view, 2> extensions;
    std::size_t extension_count;
    CommandKind command;
    std::string_view debug_name;
    std::string_view verb_name;
    ExportWriter writer;
};
constexpr std::array<ExportRow, 7> kExportRows{{
    {QaExportFormat::Step,
     {"step", "stp"},
     2,
     CommandKind::ExportStep,
     "Step",
     "step",
     [](AppState& s, const std::filesystem::path& p) { write_step_export(PartContext{s}, p); }},
    {QaExportFormat::Stl, {"stl", ""}, 1, CommandKind::ExportStl, "Stl", "stl", write_stl_export},
    {QaExportFormat::Dxf,
     {"dxf", ""},
     1,
     CommandKind::ExportDrawingDxf,
     "Dxf",
     "dxf",
     [](AppState& s, const std::filesystem::path& p) { render_drawing_dxf(DrawingContext{s}, p); }},
    {QaExportFormat::Pdf,
     {"pdf", ""},
     1,
     CommandKind::ExportSheetPdf,
     "Pdf",
     "pdf",
     [](AppState& s, const std::filesystem::path& p) { render_drawing_pdf(DrawingContext{s}, p); }},
    {QaExportFormat::FlatPatternDxf,
     {"dxf", ""},
     1,
     CommandKind::ExportFlatPatternDxf,
     "FlatPatternDxf",
     "flat_pattern_dxf",
     [](AppState& s, const std::filesystem::path& p) { write_flat_pattern_dxf(PartContext{s}, p); }},
    {QaExportFormat::Glb, {"glb", ""}, 1, CommandKind::ExportGlb, "Glb", "glb", write_glb_export},
    {QaExportFormat::StepAssembly,
     {"json", ""},
     1,
     CommandKind::ExportStepAssembly,
     "StepAssembly",
     "step_assembly",
     write_step_assembly_export},
}};
static_assert(static_cast<int>(QaExportFormat::StepAssembly) == 6, "one row per export format, in order");

}  // namespace

// ---- the sandbox -----------------------------------------------------------------------------

std::optional<std::string> qa_path_extension(const fs::path& path) {
    if (!path.has_filename()) return std::nullopt;
    const std::string name = path.filename().string();
    if (name == "." || name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

bool path_extension_in(const fs::path& path, std::span<const std::string_view> extensions) {
    const auto extension = qa_path_extension(path);
    if (!extension || extension->empty() || !json::is_valid_utf8(*extension)) return false;
    for (const auto e : extensions) {
        if (ascii_equal_ignore_case(*extension, e)) return true;
    }
    return false;
}

std::expected<void, std::string> qa_check_write_path(const fs::path& path,
                                                     std::span<const std::string_view> extensions) {
    if (!path.is_absolute()) return std::unexpected("path must be absolute: " + qa_path_text(path));
    if (!path_extension_in(path, extensions)) {
        return std::unexpected("path must use ." + joined_extensions(extensions) + ": " + qa_path_text(path));
    }
    const fs::path parent = path.parent_path();
    if (!path.has_filename() || parent.empty() || parent == path) {
        return std::unexpected("path has no parent directory: " + qa_path_text(path));
    }
    std::error_code ec;
    const fs::path canonical_parent = fs::canonical(parent, ec);
    if (ec)
        return std::unexpected("parent directory must already exist: " + qa_path_text(parent) + " (" + ec.message() +
                               ")");
    auto root = process_temp_root();
    if (!root) return std::unexpected(root.error());
    if (!path_starts_with(canonical_parent, *root)) {
        return std::unexpected("QA writes are limited to paths below " + qa_path_text(*root) + ": " +
                               qa_path_text(path));
    }
    // The canonical parent is below the root, but a link as the last folder could be turned
    // elsewhere between this check and the write.
    if (fs::is_symlink(fs::symlink_status(parent, ec))) {
        return std::unexpected("parent directory must not be a symbolic link: " + qa_path_text(parent));
    }
    // Nobody else may be able to swap the folder the file goes into, nor any folder on the way to
    // it; a file directly in the root is refused unless the root itself is this user's alone. The
    // text names the folder found open, which may lie above the parent.
    if (auto folder = QaFolder::open_private(canonical_parent, *root); !folder) {
        return std::unexpected("parent directory must be this user's and closed to other users: " +
                               qa_path_text(folder.error()));
    }
    // A link counts as something there, even one pointing nowhere. A name the folder cannot
    // hold is no file there: it is refused as what it is rather than as an overwrite.
    const fs::file_type there = fs::symlink_status(path, ec).type();
    if (ec == std::errc::filename_too_long) {
        const long limit = ::pathconf(canonical_parent.c_str(), _PC_NAME_MAX);
        return std::unexpected("file name is too long: " + qa_path_text(path) + " (" +
                               std::to_string(path.filename().native().size()) + " bytes; the folder takes at most " +
                               std::to_string(limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameMax) + ")");
    }
    if (ec && ec != std::errc::no_such_file_or_directory)
        return std::unexpected("cannot check " + qa_path_text(path) + " (" + ec.message() + ")");
    if (there != fs::file_type::not_found) return std::unexpected("refusing to overwrite " + qa_path_text(path));
    return {};
}

std::expected<void, std::string> qa_claim_write_path(const fs::path& path) {
    // The writer keeps the mode of the file it replaces, so the claim's mode is the saved
    // document's: the user's umask over 0666, the rule every new file and export follows.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST || errno == ELOOP) return std::unexpected("refusing to overwrite " + qa_path_text(path));
        return std::unexpected("cannot create " + qa_path_text(path) + " (" + os_error_text(errno) + ")");
    }
    ::close(fd);
    return {};
}

bool active_file_below_temp_root(const DocumentSession& session) {
    const auto path = active_document_path(session);
    if (!path) return false;
    const fs::path parent = path->parent_path();
    return !parent.empty() && folder_below_temp_root(parent);
}

std::expected<void, std::string> qa_run_app_command(AppState& app, const AppCommand& command) {
    if (!is_command_available(app, command)) {
        return std::unexpected(command_debug_text(command) +
                               " is disabled: " + std::string(command_unavailable_reason(app, command)));
    }
    dispatch_app_command(app, command);
    // The test mode runs after the frame's panels: a command that changes the tab runs at once, so
    // that the answer and the next command see its outcome.
    run_tab_commands(app);
    return {};
}

// ---- the verbs -------------------------------------------------------------------------------

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Open& request) {
    AppState& state = cx.state;
    const fs::path& path = request.path;
    if (!path_extension_in(path, kQaDocumentExtensions)) {
        return std::unexpected("open: path must be a .cadpart, .cadasm or .caddraw file: " + qa_path_text(path));
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::unexpected("open: cannot read " + qa_path_text(path) + " (" + os_error_text(errno) + ")");
    }
    if (!S_ISREG(st.st_mode)) return std::unexpected("open: not a regular file: " + qa_path_text(path));

    // The active tab's own file: reopening it over unsaved changes needs the discard flag, and
    // with it the file is loaded again, so the answer never claims an open that kept the edits.
    if (auto refusal = qa_reopen_guard(state, path, request.discard)) return std::unexpected(std::move(*refusal));
    const auto active_path = active_document_path(state.active_session());
    const bool own_file = active_path && tab_index_for_path(state, path) == state.active_tab;
    const bool dirty = own_file && active_document_is_dirty(state.active_session());
    std::error_code ec;
    const fs::path wanted = fs::canonical(path, ec);
    const bool wanted_known = !ec;

    if (dirty) {
        open_document_file(state, path, false);
        if (active_document_is_dirty(state.active_session()))
            return std::unexpected("open failed: " + state.status_text);
    } else {
        open_or_activate_files(state, path, false);
    }
    const auto opened = active_document_path(state.active_session());
    if (wanted_known && opened) {
        const fs::path got = fs::canonical(*opened, ec);
        if (!ec && same_path_lexically(got, wanted)) {
            cx.command.outcome.note = "AppState::open_path, the File > Open post-dialog path";
            return qa_settle_then(SettleThen::Kind::Sessions);
        }
    }
    return std::unexpected("open failed: " + state.status_text);
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Save&) {
    AppState& state = cx.state;
    if (!active_file_below_temp_root(state.active_session())) {
        if (const auto path = active_document_path(state.active_session())) {
            return std::unexpected("save is limited to files below the temp root; the active file is " +
                                   qa_path_text(*path));
        }
        return std::unexpected("the document has no file path yet; use save_as");
    }
    if (auto run = qa_run_app_command(state, CommandKind::Save); !run) return std::unexpected(run.error());
    // The verb answers with the outcome: a write off the frame is waited for.
    finish_assembly_save(state, true);
    if (!starts_with(state.status_text, "Saved")) return std::unexpected("save failed: " + state.status_text);
    return QaStep::settle();
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::SaveAs& request) {
    if (auto checked = qa_check_write_path(request.path, kQaDocumentExtensions); !checked) {
        return std::unexpected(checked.error());
    }
    if (auto claimed = qa_claim_write_path(request.path); !claimed) return std::unexpected(claimed.error());
    auto written = write_document_to_path(cx.state, request.path);
    if (written && finish_assembly_save(cx.state, true) && cx.state.save_failure) {
        std::string why = cx.state.status_text;
        if (why.starts_with("Save failed: ")) why.erase(0, std::string_view("Save failed: ").size());
        written = std::unexpected(SaveError{SaveError::Kind::File, std::move(why)});
    }
    if (!written) {
        std::error_code ec;
        fs::remove(request.path, ec);  // the empty claim, never a file of anyone else's
        return std::unexpected("save_as failed: " + written.error().to_string());
    }
    cx.command.outcome.note = "AppState::save_as_path, the File > Save As post-dialog path";
    return QaStep::settle();
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Export& request) {
    const ExportRow& row = kExportRows[static_cast<std::size_t>(request.format)];
    const std::span<const std::string_view> extensions(row.extensions.data(), row.extension_count);
    if (auto checked = qa_check_write_path(request.path, extensions); !checked) return std::unexpected(checked.error());
    const AppCommand command(row.command);
    if (!is_command_available(cx.state, command)) {
        return std::unexpected("export " + std::string(row.debug_name) +
                               " is disabled: " + std::string(command_unavailable_reason(cx.state, command)));
    }
    AppState& state = cx.state;
    row.writer(state, request.path);
    std::error_code ec;
    if (!starts_with(state.status_text, "Exported") || !fs::is_regular_file(request.path, ec)) {
        return std::unexpected("export failed: " + state.status_text);
    }
    const std::uintmax_t bytes = fs::file_size(request.path, ec);
    json::JsonValue data = json::JsonValue::object();
    data["path"] = qa_path_text(request.path);
    data["bytes"] = static_cast<std::uint64_t>(ec ? 0 : bytes);
    cx.command.outcome.data = std::move(data);
    cx.command.outcome.note = "the File menu's post-dialog export function";
    // The writer has finished the file and changed nothing the window draws: the answer goes at
    // once rather than after the frames a settle waits.
    return QaStep::finish();
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::ArmFileDialog& request) {
    const fs::path& path = request.path;
    const bool open = request.purpose == FileDialogPurpose::Open;
    if (open) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(path, ec))) {
            return std::unexpected("arm_file_dialog: no file to open at " + qa_path_text(path));
        }
    } else {
        const auto extension = qa_path_extension(path);
        if (!extension || extension->empty() || !json::is_valid_utf8(*extension)) {
            return std::unexpected("arm_file_dialog: a save path needs an extension: " + qa_path_text(path));
        }
        const std::array<std::string_view, 1> only{*extension};
        if (auto checked = qa_check_write_path(path, only); !checked) return std::unexpected(checked.error());
    }
    json::JsonValue data = json::JsonValue::object();
    data["purpose"] = open ? "open" : "save";
    data["path"] = qa_path_text(path);
    cx.command.outcome.data = std::move(data);
    arm_file_dialog(FileDialogContext{cx.state}, open ? platform::DialogKind::Open : platform::DialogKind::Save, path);
    return QaStep::finish();
}

}  // namespace cad::ui
