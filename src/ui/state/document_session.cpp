#include "ui/state/document_session.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "document/assembly_doc.h"
#include "document/rebuild_outcome.h"
#include "document/undo.h"
#include "platform/user_files.h"
#include "ui/state/delete_targets.h"
#include "ui/state/file_on_disk.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/state/session_services.h"
#include "ui/state/tab_drawing.h"
#include "ui/state/tab_in_context.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

namespace {

std::atomic<std::uint64_t> next_session_id{1};

bool valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!decode_utf8(text, pos)) return false;
    }
    return true;
}

bool blank(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto c = decode_utf8(text, pos);
        if (!c || !is_unicode_whitespace(*c)) return false;
    }
    return true;
}

bool part_unsaved(const DocumentSession& session) {
    return (session.restored_from_backup && session.restored_from_backup->kind == DocumentKind::Part) ||
           session.part_history().current_revision != session.part_saved_revision;
}

bool assembly_unsaved(const DocumentSession& session) {
    return (session.restored_from_backup && session.restored_from_backup->kind == DocumentKind::Assembly) ||
           session.assembly_history().current_revision != session.assembly_saved_revision;
}

// The main label of a document of the tab: its file's stem, else the document's name.
std::string main_label(const DocumentSession& session, const std::string& name) {
    if (session.file_path) {
        if (auto stem = usable_file_stem(*session.file_path)) return *stem;
    }
    return name;
}

// A part edited in its assembly goes by its own file's stem, shown even where the name is not
// valid UTF-8; without a stem, by the part's name.
std::string in_context_part_label(const DocumentSession& session) {
    const std::filesystem::path stem = in_context_part(session)->part_path.stem();
    return stem.empty() ? session.part.meta.name : lossy_path_text(stem);
}

// Two unsaved documents of one tab that go by the same name (a part and its drawing, both
// "plate") are told apart by what they are, so the prompt never lists one name twice.
void tell_apart(std::vector<std::string>& labels, std::string_view first_kind, std::string_view second_kind) {
    if (labels.size() != 2 || labels[0] != labels[1]) return;
    labels[0] += fmt::format(" ({})", first_kind);
    labels[1] += fmt::format(" ({})", second_kind);
}

}  // namespace

// What SessionHeld keeps on the heap; the worker last, so that it stops before the rest goes.
struct SessionHeap {
    AssemblyDoc assembly;
    PartUndoStack part_history;
    AssemblyUndoStack assembly_history;
    PartRebuildResult rebuild_result;
    std::optional<PreviewDisplay> preview_display;
    std::map<SectionClipKey, SectionClipCacheEntry> section_clip_cache;
    std::map<DocumentKind, KnownFile> files_on_disk;
    std::unordered_map<UuidBytes, std::shared_ptr<const BodyMesh>, UuidBytesHash> body_mesh_cache;
    std::unordered_map<FeatureId, std::shared_ptr<const BodyMesh>> feature_mesh_cache;
    std::vector<SketchLinkProblem> sketch_diagnostics;
    std::optional<PendingDelete> pending_delete;
    std::vector<DeleteRequest> delete_requests;
    RebuildWorker worker;
};

SessionHeld::SessionHeld(std::unique_ptr<SessionHeap> heap)
    : heap_(std::move(heap)),
      assembly_(&heap_->assembly),
      part_history_(&heap_->part_history),
      assembly_history_(&heap_->assembly_history),
      rebuild_result_(&heap_->rebuild_result),
      preview_display_(&heap_->preview_display),
      section_clip_cache_(&heap_->section_clip_cache),
      files_on_disk_(&heap_->files_on_disk),
      body_mesh_cache_(&heap_->body_mesh_cache),
      feature_mesh_cache_(&heap_->feature_mesh_cache),
      sketch_diagnostics_(&heap_->sketch_diagnostics),
      worker_(&heap_->worker),
      pending_delete_(&heap_->pending_delete),
      delete_requests_(&heap_->delete_requests) {}
SessionHeld::SessionHeld() : SessionHeld(std::make_unique<SessionHeap>()) {}
SessionHeld::~SessionHeld() = default;
SessionHeld::SessionHeld(SessionHeld&& other) noexcept
    : SessionHeld(std::make_unique<SessionHeap>(std::move(*other.heap_))) {}
SessionHeld& SessionHeld::operator=(SessionHeld&& other) noexcept {
    if (this != &other) *heap_ = std::move(*other.heap_);
    return *this;
}

DocumentSession::DocumentSession() : part_mode(std::make_unique<PartModeState>()) {}
// Only the record that still runs the tab's worker is the tab: a record moved from keeps the
// session number but not the thread, nor its mode states, and is only assigned to or dropped.
// The worker lives on the heap of the base, which goes after every member here: it is stopped
// first, as the tab's own thread must end before the rest of the tab goes.
DocumentSession::~DocumentSession() {
    if (worker().running()) session_services().drop_drawing_jobs(id);
    worker().shutdown();
}
DocumentSession::DocumentSession(DocumentSession&&) noexcept = default;
DocumentSession& DocumentSession::operator=(DocumentSession&&) noexcept = default;

std::optional<std::string> usable_file_stem(const std::filesystem::path& path) {
    const std::string stem = path.stem().native();
    if (stem.empty() || !valid_utf8(stem) || blank(stem)) return std::nullopt;
    return stem;
}

std::string template_label(const std::filesystem::path& path) { return usable_file_stem(path).value_or("Template"); }

DocumentSession new_document_session(const WorkerServices& services, DisplayMode display_mode) {
    DocumentSession session;
    session.id = next_session_id.fetch_add(1);
    session.instance_key = next_uuid();
    session.display_mode = display_mode;
    session.part = new_part_document("Part1");
    session.assembly() = new_assembly_document("Assembly1");
    session.last_autosave = std::chrono::steady_clock::now();
    session.autosave_guard = std::make_shared<AutosaveGuard>();
    session.preview_feature_id = FeatureId::new_id();
    session.worker() = spawn_rebuild_worker(services);
    return session;
}

// Assembly mode works on the tab's assembly, every other mode on its part. A drawing tab shows
// its drawing in front of the model it was made from: the drawing counts beside that model
// (the assembly when the drawing's live source is one, else the part).

namespace {

bool drawing_model_is_assembly(const DocumentSession& session) { return tab_drawing(session).assembly_source; }

bool drawing_model_unsaved(const DocumentSession& session) {
    return drawing_model_is_assembly(session) ? assembly_unsaved(session) : part_unsaved(session);
}

// An untitled drawing's name in lists and on its tab: its own number ("Drawing1", "Drawing2"),
// not its title block's text, so that two new drawings of one model never share a name.
std::string untitled_drawing_name(const DocumentSession& session) {
    std::string name = tab_drawing(session).untitled_name;
    return name.empty() ? std::string("Drawing1") : name;
}

}  // namespace

std::string document_kind_label(const DocumentSession& session) {
    const bool assembly = session.editor_mode == EditorMode::Assembly ||
                          (session.editor_mode != EditorMode::Drawing && editing_in_context(session));
    return assembly ? session.assembly().meta.name : session.part.meta.name;
}

std::string session_tab_title(const DocumentSession& session) {
    // A drawing without a file of its own is named after the model file it was made from, which
    // the tab also holds, before its number; never after its title block's text.
    if (session.editor_mode == EditorMode::Drawing) {
        if (auto path = drawing_path_of(session)) {
            if (auto stem = usable_file_stem(*path)) return *stem;
        }
    }
    if (session.file_path) {
        if (auto stem = usable_file_stem(*session.file_path)) return *stem;
    }
    if (session.editor_mode == EditorMode::Drawing && !session.file_path) return untitled_drawing_name(session);
    return document_kind_label(session);
}

bool session_has_unsaved_changes(const DocumentSession& session) {
    // A part edited in context sits in front of the tab's assembly: both count.
    if (editing_in_context(session)) return part_unsaved(session) || assembly_unsaved(session);
    if (session.editor_mode == EditorMode::Drawing)
        return drawing_is_unsaved(session) || drawing_model_unsaved(session);
    return session.editor_mode == EditorMode::Assembly ? assembly_unsaved(session) : part_unsaved(session);
}

std::vector<std::string> collect_unsaved_documents(const DocumentSession& session) {
    std::vector<std::string> labels;
    if (editing_in_context(session)) {
        if (part_unsaved(session)) labels.push_back(in_context_part_label(session));
        if (assembly_unsaved(session)) labels.push_back(main_label(session, session.assembly().meta.name));
        tell_apart(labels, "part", "assembly");
        return labels;
    }
    if (session.editor_mode == EditorMode::Drawing) {
        // The drawing on show comes first, then the model it was made from.
        if (drawing_is_unsaved(session)) {
            const auto path = drawing_path_of(session);
            const auto stem = path ? usable_file_stem(*path) : std::nullopt;
            labels.push_back(stem ? *stem : untitled_drawing_name(session));
        }
        if (drawing_model_unsaved(session)) {
            labels.push_back(main_label(
                session, drawing_model_is_assembly(session) ? session.assembly().meta.name : session.part.meta.name));
        }
        tell_apart(labels, "drawing", drawing_model_is_assembly(session) ? "assembly" : "part");
    } else if (session.editor_mode == EditorMode::Assembly) {
        if (assembly_unsaved(session)) labels.push_back(main_label(session, session.assembly().meta.name));
    } else if (part_unsaved(session)) {
        labels.push_back(main_label(session, session.part.meta.name));
    }
    return labels;
}

bool session_is_blank(const DocumentSession& session) {
    return session.editor_mode != EditorMode::Drawing && !editing_in_context(session) && !session.file_path &&
           !session_has_unsaved_changes(session) && session.part.features.empty() && session.part.sketches.empty() &&
           session.part.sketches_3d.empty() && session.assembly().components.empty();
}

bool active_document_is_dirty(const DocumentSession& session) { return session_has_unsaved_changes(session); }

}  // namespace cad::ui
