#include "ui/shell/core/autosave_jobs.h"

#include <tuple>

#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

namespace cad::ui {

namespace {

// Where the backup of a document of `kind` without a file of its own goes.
std::pair<std::filesystem::path, std::optional<std::filesystem::path>> untitled_target(
    const DocumentSession& session, DocumentKind kind, const std::filesystem::path& autosave_folder,
    const AutosaveIdSource& next_id) {
    if (session.restored_from_backup && session.restored_from_backup->kind == kind)
        return {session.restored_from_backup->backup_path, std::nullopt};
    if (auto it = session.autosave_paths.find(kind);
        it != session.autosave_paths.end() && same_path_lexically(it->second.parent_path(), autosave_folder))
        return {it->second, autosave_folder};
    return {unsaved_autosave_path(autosave_folder, next_id(), kind), autosave_folder};
}

}  // namespace

std::vector<DocumentKind> unsaved_document_kinds(const DocumentSession& session) {
    // A tab in assembly mode edits its assembly, every other tab its part; a drawing tab its
    // drawing, beside the model the drawing was made from when that has changes of its own.
    if (!session_has_unsaved_changes(session)) return {};
    // A part edited in its assembly stands in front of the assembly: each that changed is backed
    // up, the assembly first.
    if (assembly_tab_state(session).in_context_edit) {
        std::vector<DocumentKind> kinds;
        const bool restored_assembly =
            session.restored_from_backup && session.restored_from_backup->kind == DocumentKind::Assembly;
        if (restored_assembly || session.assembly_history().current_revision != session.assembly_saved_revision)
            kinds.push_back(DocumentKind::Assembly);
        if (session.part_history().current_revision != session.part_saved_revision) kinds.push_back(DocumentKind::Part);
        return kinds;
    }
    if (session.editor_mode == EditorMode::Drawing) {
        std::vector<DocumentKind> kinds;
        const bool assembly_model = live_assembly_source(drawing_mode_state(session));
        const bool model_unsaved = assembly_model
                                       ? session.assembly_history().current_revision != session.assembly_saved_revision
                                       : session.part_history().current_revision != session.part_saved_revision;
        if (model_unsaved) kinds.push_back(assembly_model ? DocumentKind::Assembly : DocumentKind::Part);
        if (drawing_is_unsaved(session)) kinds.push_back(DocumentKind::Drawing);
        return kinds;
    }
    return {session.editor_mode == EditorMode::Assembly ? DocumentKind::Assembly : DocumentKind::Part};
}

SerializedAutosave serialize_autosave_jobs(const DocumentSession& session, const std::filesystem::path& autosave_folder,
                                           const AutosaveIdSource& next_id) {
    SerializedAutosave out;
    for (DocumentKind kind : unsaved_document_kinds(session)) {
        AutosaveJob job;
        job.kind = kind;
        // A drawing's backup lies beside the drawing's own file, and a part edited in its
        // assembly's beside the part's: the tab's file is the model's, the assembly's.
        std::optional<std::filesystem::path> document =
            kind == DocumentKind::Drawing ? drawing_path_of(session) : session.file_path;
        if (kind == DocumentKind::Part && assembly_tab_state(session).in_context_edit)
            document = assembly_tab_state(session).in_context_edit->part_path;
        if (document) {
            job.target = autosave_path_for(*document);
            job.document = document;
        } else {
            std::tie(job.target, job.folder) = untitled_target(session, kind, autosave_folder, next_id);
        }
        std::expected<std::string, CadError> text;
        switch (kind) {
            case DocumentKind::Part: text = serialize_part_file(session.part); break;
            case DocumentKind::Assembly: text = serialize_assembly_file(session.assembly()); break;
            // Written for the backup's own place, so that its model paths resolve from there.
            case DocumentKind::Drawing: text = drawing_backup_text(session, job.target); break;
        }
        if (!text) {
            out.failures.push_back("Autosave failed: " + text.error().to_string());
            continue;
        }
        job.bytes = std::move(*text);
        out.jobs.push_back(std::move(job));
    }
    return out;
}

}  // namespace cad::ui
