#include "ui/shell/crash_recovery.h"

#include <imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "cad_core/bounded_read.h"
#include "cad_core/unicode.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"
#include "platform/atomic_file.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/kit/modal_prompt.h"
#include "ui/kit/panels.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/core/autosave_bookkeeping.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

constexpr std::uint64_t kBackupReadLimit = 1ull << 30;
const std::vector<DocumentKind> kAllKinds{DocumentKind::Part, DocumentKind::Assembly, DocumentKind::Drawing};

bool same_backup(const RecoveryCandidate& a, const RecoveryCandidate& b) {
    return same_path_lexically(a.autosave_path, b.autosave_path);
}

// The tab that holds the document, when it has unsaved work of its own: recovering into it would
// throw that work away.
bool document_edited_in_a_tab(const AppState& app, const std::optional<std::filesystem::path>& document) {
    if (!document) return false;
    const auto index = tab_index_for_path(app, *document);
    if (!index) return false;
    const DocumentSession* session = session_of_tab(app, *index);
    return session && session_has_unsaved_changes(*session);
}

// A copy of the backup's bytes under a new untitled backup name, for a recovery that must not
// share the backup beside a document another tab keeps writing.
std::expected<std::filesystem::path, std::string> copy_to_untitled_backup(const AppState& app, DocumentKind kind,
                                                                          const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(app.autosave_dir, ec);
    if (ec) return std::unexpected(fmt::format("cannot create {}: {}", app.autosave_dir.string(), ec.message()));
    const auto copy = unsaved_autosave_path(app.autosave_dir, next_autosave_id(), kind);
    if (auto written = write_file_atomically(bytes, copy); !written)
        return std::unexpected(written.error().to_string());
    return copy;
}

// What a backup holds, read whole before any tab changes.
struct RecoveredDocument {
    DocumentKind kind = DocumentKind::Part;
    std::string bytes;
    Document part;
    AssemblyDoc assembly;
    DrawingModeState drawing;
};

// The recovered document becomes the live tab's document, as a freshly opened file does, but the
// camera keeps its pose. An assembly comes with a fresh part beside it.
void install_recovered(AppState& app, RecoveredDocument recovered, std::optional<std::filesystem::path> path,
                       std::filesystem::path restored_from) {
    // A part edited in the context of the tab's assembly goes with the document it belonged to.
    assembly_tab_state(app.active_session()).in_context_edit.reset();
    app.save_part_changes_prompt.reset();
    std::optional<std::filesystem::path> drawing_path;
    if (recovered.kind == DocumentKind::Drawing) {
        // The drawing comes back in drawing mode beside a fresh part, as an opened drawing does;
        // the tab's file names its drawing, not a model.
        app.active_session().part = new_part_document("Part1");
        app.active_session().part.units = app.default_units;
        drawing_path = std::exchange(path, std::nullopt);
    } else if (recovered.kind == DocumentKind::Assembly) {
        app.active_session().part = new_part_document("Part1");
        app.active_session().part.units = app.default_units;
        reset_assembly_caches(app.active_session(), std::move(recovered.assembly));
        app.active_session().assembly_history() = AssemblyUndoStack{};
        app.active_session().editor_mode = EditorMode::Assembly;
    } else {
        app.active_session().part = std::move(recovered.part);
        app.active_session().editor_mode = EditorMode::Part;
    }
    app.active_session().part_history() = PartUndoStack{};
    app.active_session().part_saved_revision = app.active_session().part_history().current_revision;
    app.active_session().assembly_saved_revision = app.active_session().assembly_history().current_revision;
    app.active_session().active_sketch.reset();
    app.active_session().selection.clear();
    app.active_session().hovered.reset();
    app.active_session().file_path = std::move(path);
    reset_rebuild_state(app);
    forget_typed_equations(app.active_session());
    if (recovered.kind == DocumentKind::Part) request_rebuild(app.active_session());
    app.active_session().fit_view_after_rebuild = false;
    if (recovered.kind == DocumentKind::Drawing)
        enter_drawing_state(app.active_session(), std::move(recovered.drawing), drawing_path);
    // Marked before the discard, so that the discard keeps the file the document came from.
    app.active_session().restored_from_backup = RestoredFromBackup{recovered.kind, std::move(restored_from)};
    discard_autosave_backup(app.active_session(), kAllKinds);
    app.active_session().last_autosave = std::chrono::steady_clock::now();
    // A recovered assembly is rebuilt from its part files as they are now and its mates solved on
    // them, as an opened one is: its parts may have changed since the backup was written.
    if (recovered.kind == DocumentKind::Assembly) cmd_rebuild_now(app);
}

std::expected<RecoveredDocument, std::string> read_backup(const std::filesystem::path& backup) {
    RecoveredDocument out;
    out.kind = document_kind_of_path(backup);
    auto bytes = read_file_bounded(backup, kBackupReadLimit);
    if (!bytes) return std::unexpected(bytes.error().to_string());
    out.bytes = std::move(*bytes);
    if (out.kind == DocumentKind::Drawing) {
        // Read from its own path, so that its model paths resolve against the backup's folder.
        auto drawing = load_drawing_file(backup);
        if (!drawing) return std::unexpected(drawing.error().to_string());
        mark_stale_drawing_sheets(*drawing, backup);
        auto mode = drawing_mode_from_document(std::move(*drawing));
        if (!mode) return std::unexpected(mode.error());
        out.drawing = std::move(*mode);
    } else if (out.kind == DocumentKind::Assembly) {
        // Read from its own path, so that its components resolve against the backup's folder.
        auto assembly = load_assembly_with_parts(backup);
        if (!assembly) return std::unexpected(assembly.error().to_string());
        out.assembly = std::move(assembly->assembly);
    } else {
        auto part = part_document_from_text(out.bytes, backup.string());
        if (!part) return std::unexpected(part.error().to_string());
        out.part = std::move(*part);
    }
    return out;
}

}  // namespace

std::string more_backups_text(std::size_t queued) {
    return fmt::format("{} more backup{} found after this one.", queued, queued == 1 ? "" : "s");
}

namespace {

// Drops the candidate from the queue and shows the next one when it was the one shown.
void finish_candidate(AppState& app, const RecoveryCandidate& candidate) {
    std::erase_if(app.recovery_queue(), [&](const RecoveryCandidate& c) { return same_backup(c, candidate); });
    if (app.recovery_candidate() && !same_backup(*app.recovery_candidate(), candidate)) return;
    app.recovery_candidate().reset();
    if (!app.recovery_queue().empty()) {
        app.recovery_candidate() = std::move(app.recovery_queue().front());
        app.recovery_queue().pop_front();
    }
}

// Deletes the backup: "Discarded {}", or "Discard failed: {}" and the candidate stays.
bool discard_backup(AppState& app, const RecoveryCandidate& candidate) {
    std::error_code ec;
    if (!std::filesystem::remove(candidate.autosave_path, ec) || ec) {
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
        app.status_text = fmt::format("Discard failed: {}", ec.message());
        return false;
    }
    app.status_text = fmt::format("Discarded {}", candidate.autosave_path.string());
    finish_candidate(app, candidate);
    return true;
}

}  // namespace

bool recover_backup(AppState& app, const RecoveryCandidate& candidate) {
    const std::filesystem::path& backup = candidate.autosave_path;
    auto fail = [&](const std::string& error) {
        app.status_text = "Recovery failed: " + error;
        return false;
    };
    // Read and parsed before any tab changes, so that a failure leaves every tab as it was.
    auto recovered = read_backup(backup);
    if (!recovered) return fail(recovered.error());

    std::optional<std::filesystem::path> document = candidate.document_path;
    std::filesystem::path restored_from = backup;
    if (document_edited_in_a_tab(app, document)) {
        auto copy = copy_to_untitled_backup(app, recovered->kind, recovered->bytes);
        if (!copy) return fail(copy.error());
        restored_from = std::move(*copy);
        document.reset();
    } else if (document) {
        find_tab_by_path(app, *document);
    }
    prepare_tab_for_open(app, document);
    install_recovered(app, std::move(*recovered), document, std::move(restored_from));
    finish_candidate(app, candidate);
    app.status_text = fmt::format("Recovered from {}", backup.string());
    return true;
}

void answer_recovery(AppState& app, RecoveryAnswer answer) {
    if (!app.recovery_candidate()) return;
    const RecoveryCandidate shown = *app.recovery_candidate();
    switch (answer) {
        case RecoveryAnswer::Recover: recover_backup(app, shown); return;
        case RecoveryAnswer::Discard: discard_backup(app, shown); return;
        case RecoveryAnswer::RecoverAll:
            while (app.recovery_candidate()) {
                const RecoveryCandidate next = *app.recovery_candidate();
                if (!recover_backup(app, next)) return;  // that one stays shown
            }
            return;
    }
}

void crash_recovery_dialog(AppState& app, UiContext& ctx) {
    constexpr const char* kTitle = "Crash Recovery";
    if (!app.recovery_candidate()) {
        if (app.recovery_queue().empty()) {
            forget_modal_prompt(kTitle);
            return;
        }
        app.recovery_candidate() = std::move(app.recovery_queue().front());
        app.recovery_queue().pop_front();
    }
    const RecoveryCandidate shown = *app.recovery_candidate();
    const std::size_t queued = app.recovery_queue().size();
    std::optional<RecoveryAnswer> answer;
    bool open = true;
    if (begin_modal_prompt(ctx, kTitle, &open)) {
        if (name_window_close_for_access(ctx, "Close Crash Recovery")) open = false;
        label(ctx, "A backup of your work was found:");
        label(ctx, shown.autosave_path.string());
        if (queued > 0) label(ctx, more_backups_text(queued));
        label(ctx, "Recover the backup, or discard it?");
        if (button(ctx, "Recover").clicked) answer = RecoveryAnswer::Recover;
        ImGui::SameLine();
        if (button(ctx, "Discard").clicked) answer = RecoveryAnswer::Discard;
        if (queued > 0) {
            ImGui::SameLine();
            if (button(ctx, "Recover All").clicked) answer = RecoveryAnswer::RecoverAll;
        }
        end_modal_prompt(ctx);
    }
    if (answer) answer_recovery(app, *answer);
    if (!open) finish_candidate(app, shown);
}

}  // namespace cad::ui
