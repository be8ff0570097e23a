#pragma once
// One open document tab and the read-only queries that close, save, crash recovery and the tab
// strip put to a tab.
//
// A session carries everything the user interface keeps for one document: the part and its undo
// history, the revision last saved, the file, the autosave bookkeeping, the camera, the rebuild
// bookkeeping with the results last applied, the preview and section-view state, and the tab's
// own rebuild worker. AppState holds one session per tab (app_state.h); the active one is
// `AppState::active_session()`, and a mode's context holds it. The other tabs are parked whole;
// switching only changes which one is active.
//
// A document counts as saved while its undo revision equals the revision last saved or loaded;
// undoing back to that state makes it saved again, and there is no separate dirty flag.
//
// Every field here is per tab. A field that belongs to the application (settings, paths, status
// line, prompts) goes into AppState instead.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/job_control.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/problem_rows.h"
#include "file_io/autosave_guard.h"
#include "geometry/kernel_values.h"
#include "platform/user_files.h"
#include "ui/state/app_command.h"
#include "ui/state/selection_item.h"
#include "ui/state/wing_slot.h"
#include "ui/worker/worker_types.h"
#include "viewport/camera.h"
#include "viewport/pick.h"

namespace cad {
struct AssemblyDoc;  // document/assembly_doc.h
template <class Doc>
struct UndoStack;  // document/undo.h
using PartUndoStack = UndoStack<Document>;
using AssemblyUndoStack = UndoStack<AssemblyDoc>;
struct SketchLinkProblem;  // document/rebuild_outcome.h
}  // namespace cad

namespace cad::ui {

struct AppState;
class RebuildWorker;   // ui/worker/rebuild_worker.h
struct PartModeState;  // ui/state/part_mode_state.h
struct PendingDelete;  // ui/state/delete_targets.h
struct DeleteRequest;  // ui/state/delete_targets.h

// What the active tab edits.
enum class EditorMode : std::uint8_t { Part = 0, Sketch = 1, Sketch3d = 2, Assembly = 3, Drawing = 4 };

// The requested and applied generations of one kind of background request. A kind is
// outstanding while the two differ; raising `applied` to `requested` gives up the request in
// flight, whose result is then dropped when it comes. The request in flight carries `job`, the
// control of its job: giving it up, or asking anew, stops it, so the worker is free for the next
// one at once.
struct GenerationPair {
    std::uint64_t requested = 0;
    std::uint64_t applied = 0;
    JobHandle job;                                // of the request in flight; none once it is settled
    std::chrono::steady_clock::time_point asked;  // when the request in flight was made

    [[nodiscard]] bool outstanding() const { return requested != applied; }
    void give_up() {
        applied = requested;
        stop_job();
    }
    // The generation of a new request, whose job is `job` from now on; the one before is stopped.
    std::uint64_t advance() {
        stop_job();
        job = std::make_shared<JobControl>();
        asked = std::chrono::steady_clock::now();
        return ++requested;
    }
    // The result of `generation` was taken.
    void settle(std::uint64_t generation) {
        applied = generation;
        if (!outstanding()) job.reset();
    }
    // A result answers the newest request that is still wanted.
    [[nodiscard]] bool is_current(std::uint64_t generation) const {
        return generation == requested && applied < generation;
    }
    friend bool operator==(const GenerationPair& a, const GenerationPair& b) {
        return a.requested == b.requested && a.applied == b.applied;
    }

private:
    void stop_job() {
        if (job) job->cancel();
        job.reset();
    }
};

// The document of that kind was restored from an autosave backup and not saved since.
struct RestoredFromBackup {
    DocumentKind kind = DocumentKind::Part;
    std::filesystem::path backup_path;
    friend bool operator==(const RestoredFromBackup&, const RestoredFromBackup&) = default;
};

// The last values of tools, offered again when their pages open.
struct ToolMemory {
    double offset_plane_distance_mm = 10.0;
    double shell_thickness_mm = 2.0;
    double draft_angle_deg = 5.0;
    double rib_thickness_mm = 3.0;
    double rib_height_mm = 10.0;
    double helix_radius_mm = 10.0;
    double helix_pitch_mm = 5.0;
    double helix_revolutions = 3.0;
    double fastener_length_mm = 25.0;
    Vec3 explode_direction{1, 0, 0};
    double explode_distance_mm = 50.0;
    double linear_pattern_spacing_mm = 10.0;
    std::uint32_t linear_pattern_count = 2;
    double circular_pattern_angle_deg = 360.0;
    std::uint32_t circular_pattern_count = 4;
    friend bool operator==(const ToolMemory&, const ToolMemory&) = default;
};

// What a preview shows: a feature of the history, or the definition of a new feature's page.
struct PreviewTarget {
    bool existing = false;
    FeatureId feature;  // meaningful only when `existing`
    friend bool operator==(const PreviewTarget&, const PreviewTarget&) = default;
};

// What the user is previewing now; the key tells a preview result that still matches.
struct PreviewSource {
    std::string key;
    std::optional<std::string> error;
    FeatureDef definition;
    PreviewTarget target;
};

// The unfolded sheet shown in place of the folded part (flat_pattern_display.h).
struct FlatPatternDisplay {
    bool shown = false;                    // the user turned Flat Pattern on
    std::shared_ptr<const BodyMesh> mesh;  // replaced whole by each build, released when turned off
    std::uint64_t generation = 0;          // the applied rebuild generation `mesh` was built from
    std::uint64_t unfolds = 0;             // how many times the display ran the unfold
};

// Held through pointers, so that what they hold (the modes' large kept state) stays out of this
// header, which nearly every interface unit reads; the units that use one include its header.

struct PreviewDisplay;         // ui/state/session_results.h
struct SectionClipCacheEntry;  // ui/state/session_results.h
struct PartRebuildResult;      // ui/state/session_results.h
struct KnownFile;              // ui/state/file_on_disk.h
struct SessionHeap;            // document_session.cpp

// What a tab holds on the heap, so that this header, which nearly every interface unit reads,
// carries neither the definitions of those members (the assembly model, the worker's shapes,
// meshes and rebuild records, the worker's thread) nor the containers instantiated over them;
// a unit that uses one includes its header. Each is reached through an accessor that keeps the
// session's constness: a reader of a const session (a `Const…Context`) may look at the undo
// history, the assembly, the rebuild result and the worker but not change them. A move gives the
// new record a heap of its own and moves every member into it, so that the record moved from
// still holds (empty) members it may be assigned.
struct SessionHeld {
    SessionHeld();
    ~SessionHeld();
    SessionHeld(SessionHeld&& other) noexcept;
    SessionHeld& operator=(SessionHeld&& other) noexcept;

    using BodyMeshCache = std::unordered_map<UuidBytes, std::shared_ptr<const BodyMesh>, UuidBytesHash>;
    using FeatureMeshCache = std::unordered_map<FeatureId, std::shared_ptr<const BodyMesh>>;
    using SectionClipCache = std::map<SectionClipKey, SectionClipCacheEntry>;

    // The assembly the tab shows in assembly mode, beside the part (document/assembly_doc.h).
    AssemblyDoc& assembly() { return *assembly_; }
    const AssemblyDoc& assembly() const { return *assembly_; }
    // The undo histories of the part and of the assembly (document/undo.h); the current revision
    // of each is its document's edit revision.
    PartUndoStack& part_history() { return *part_history_; }
    const PartUndoStack& part_history() const { return *part_history_; }
    AssemblyUndoStack& assembly_history() { return *assembly_history_; }
    const AssemblyUndoStack& assembly_history() const { return *assembly_history_; }
    // The last applied rebuild (session_results.h).
    PartRebuildResult& rebuild_result() { return *rebuild_result_; }
    const PartRebuildResult& rebuild_result() const { return *rebuild_result_; }
    // The feature preview drawn in the viewport (session_results.h).
    std::optional<PreviewDisplay>& preview_display() { return *preview_display_; }
    const std::optional<PreviewDisplay>& preview_display() const { return *preview_display_; }
    // The section view's clipped bodies (session_results.h).
    SectionClipCache& section_clip_cache() { return *section_clip_cache_; }
    const SectionClipCache& section_clip_cache() const { return *section_clip_cache_; }
    // What the files of the tab's documents looked like when the tab last read or wrote them, by
    // kind: a save over one that another program changed since asks first (file_on_disk.h).
    std::map<DocumentKind, KnownFile>& files_on_disk() { return *files_on_disk_; }
    const std::map<DocumentKind, KnownFile>& files_on_disk() const { return *files_on_disk_; }
    // The meshes of the last applied rebuild's bodies, by body key and by feature.
    BodyMeshCache& body_mesh_cache() { return *body_mesh_cache_; }
    const BodyMeshCache& body_mesh_cache() const { return *body_mesh_cache_; }
    FeatureMeshCache& feature_mesh_cache() { return *feature_mesh_cache_; }
    const FeatureMeshCache& feature_mesh_cache() const { return *feature_mesh_cache_; }
    // The sketch links the last applied rebuild could not follow (document/rebuild_outcome.h).
    std::vector<SketchLinkProblem>& sketch_diagnostics() { return *sketch_diagnostics_; }
    const std::vector<SketchLinkProblem>& sketch_diagnostics() const { return *sketch_diagnostics_; }
    // The tab's own worker (ui/worker/rebuild_worker.h); the session stops it before anything
    // else of the tab goes.
    RebuildWorker& worker() { return *worker_; }
    const RebuildWorker& worker() const { return *worker_; }
    // The open "Confirm Delete" over the tab's document.
    std::optional<PendingDelete>& pending_delete() { return *pending_delete_; }
    const std::optional<PendingDelete>& pending_delete() const { return *pending_delete_; }
    // The deletes the tab's panels asked for this frame, in the order asked; the commands wing
    // takes them once the panels are drawn (request_delete, delete_targets.h).
    std::vector<DeleteRequest>& delete_requests() { return *delete_requests_; }
    const std::vector<DeleteRequest>& delete_requests() const { return *delete_requests_; }

private:
    explicit SessionHeld(std::unique_ptr<SessionHeap> heap);
    std::unique_ptr<SessionHeap> heap_;
    // Into `heap_`, set once by the constructor: a move assignment moves the heap's contents.
    AssemblyDoc* assembly_;
    PartUndoStack* part_history_;
    AssemblyUndoStack* assembly_history_;
    PartRebuildResult* rebuild_result_;
    std::optional<PreviewDisplay>* preview_display_;
    SectionClipCache* section_clip_cache_;
    std::map<DocumentKind, KnownFile>* files_on_disk_;
    BodyMeshCache* body_mesh_cache_;
    FeatureMeshCache* feature_mesh_cache_;
    std::vector<SketchLinkProblem>* sketch_diagnostics_;
    RebuildWorker* worker_;
    std::optional<PendingDelete>* pending_delete_;
    std::vector<DeleteRequest>* delete_requests_;
};

struct DocumentSession : SessionHeld {
    // Out of line for the same reason as AppState's (document_session.cpp).
    DocumentSession();
    ~DocumentSession();
    DocumentSession(DocumentSession&&) noexcept;
    DocumentSession& operator=(DocumentSession&&) noexcept;

    // ---- identity and view
    std::uint64_t id = 0;  // unique within the process, from 1
    UuidBytes instance_key{};
    EditorMode editor_mode = EditorMode::Part;
    std::optional<SketchId> active_sketch;
    // ---- sketch mode: the tool, its input under way and the rest are the sketch wing's, in its
    // slot (`wings`)
    DisplayMode display_mode = DisplayMode::ShadedWithEdges;
    Camera camera = default_camera();
    ToolMemory tool_memory;

    // ---- the part and its file
    Document part;
    // `part_history` (SessionHeld)
    std::uint64_t part_saved_revision = 0;

    // ---- the assembly the tab shows in assembly mode, beside the part: `assembly` (SessionHeld)
    // `assembly_history` (SessionHeld)
    std::uint64_t assembly_saved_revision = 0;
    // ---- assembly mode: what it keeps is the assembly wing's, in its slot (`wings`); what this
    // floor and the wings below it need of a part edited in context they ask (tab_in_context.h)

    // ---- drawing mode: the drawing the tab edits is the drawing wing's, in its slot (`wings`)

    // The file of the tab's main document.
    std::optional<std::filesystem::path> file_path;
    // `files_on_disk` (SessionHeld)

    // ---- autosave
    std::optional<RestoredFromBackup> restored_from_backup;
    std::map<DocumentKind, std::filesystem::path> autosave_paths;  // last backup written per kind
    std::chrono::steady_clock::time_point last_autosave{};
    std::shared_ptr<AutosaveGuard> autosave_guard;

    // ---- background requests
    bool rebuild_pending = false;
    GenerationPair rebuild_generations;
    GenerationPair preview_generations;
    GenerationPair lod_generations;
    GenerationPair section_clip_generations;
    // Tessellation tolerances sent with rebuild and level-of-detail requests.
    double lod_deflection = 0.1;
    double lod_edge_deflection = 1.0 / 24.0;
    double lod_pixels_per_unit = 3.0;  // at the last level-of-detail request
    // The diagonal of the mesh the level of detail was last sized on: each frame asks, and a mesh
    // of a large part has too many positions to scan again while it stays the one shown.
    struct LodSize {
        std::weak_ptr<const BodyMesh> mesh;
        double diagonal = 0.0;
    };
    LodSize lod_size;
    // The applied rebuild whose bodies show draft meshes until the worker sends their display
    // meshes, and the camera as that rebuild fitted it: unless the view moved since, it is fitted
    // again to the display meshes, as it would have been without the drafts.
    struct PendingMeshRefine {
        std::uint64_t generation = 0;
        std::optional<Camera> fitted;
    };
    std::optional<PendingMeshRefine> mesh_refine;

    // ---- the last applied rebuild: `rebuild_result`, its meshes and `sketch_diagnostics` (SessionHeld)
    std::vector<FeatureMessage> rebuild_errors;
    std::vector<FeatureMessage> rebuild_warnings;
    std::vector<std::string> rebuild_messages;  // errors that name no feature
    // The last rebuild job threw: `rebuild_messages` holds its failure, not the equations' errors.
    bool rebuild_job_failed = false;
    bool fit_view_after_rebuild = false;  // consumed by the next applied rebuild
    // When the model was first on screen since the tab's document came in (the test mode reports
    // it): the frame that first drew a mesh of it, and when the window presented that frame.
    std::optional<std::uint64_t> model_drawn_frame;
    std::optional<std::chrono::steady_clock::time_point> model_shown_at;

    // ---- feature preview
    std::optional<std::string> last_preview_key;  // of the last preview request sent
    std::optional<PreviewSource> preview_source;
    // `preview_display` (SessionHeld)
    FeatureId preview_feature_id;
    // Sheet-metal parameters of the last sheet-metal page, used by previews of sheet features.
    std::optional<SheetParams> last_sheet_params;

    // ---- flat pattern
    FlatPatternDisplay flat_pattern;

    // ---- section view
    bool section_view_enabled = false;
    RefPlane section_plane = RefPlane::XY;
    double section_offset = 0.0;
    bool section_flip = false;
    bool section_drag_active = false;
    double section_drag_start_offset = 0.0;  // the offset when the handle drag started
    std::optional<std::string> section_status_text;
    // `section_clip_cache` (SessionHeld)
    std::set<SectionClipKey> section_clip_pending;  // sent, result not yet applied

    // ---- selection: what the user picked, in pick order, and what lies under the pointer
    std::vector<SelectionItem> selection;
    std::optional<SelectionItem> hovered;
    // The face hit of the last click made without Shift or Ctrl: a curved face has no normal of
    // its own, so Normal To turns to the point and normal the pointer hit on it.
    std::optional<PickHit> last_face_pick;

    // ---- what each wing keeps for the tab, read only by that wing through its own accessor
    // (`sketch_tab_state(session)`, ui/sketch/sketch_tab_state.h; `drawing_tab_state(session)`,
    // ui/drawing/drawing_tab_state.h; `shell_tab_state(session)`, ui/shell/shell_tab_state.h)
    WingSlots wings;

    // ---- what is open over the tab's document, kept with it while it is in the background and
    // dropped when a document replaces it (drop_tab_commands, document_tabs.h)
    // Part mode's shared state (part_mode_state.h): the left panel's edit and the Hole Wizard's
    // step. Never null outside a moved-from session.
    std::unique_ptr<PartModeState> part_mode;
    bool equations_dialog_open = false;
    bool whats_wrong_open = false;
    bool combine_split_open = false;
    std::optional<SelectionItem> face_menu_item;         // the face the view's right-click menu is open for
    std::optional<std::string> last_closed_command_key;  // of the feature command Escape closed last
    std::string viewport_hint;                           // the view's one-line message; replaced, never appended to
    // What the status line keeps for the tab's rebuild under way: that it was asked for with its
    // own sentence, and the text that says only that a rebuild is asked for ("Rebuild
    // requested", "Importing …"), which ends with that rebuild as "Rebuilding…" does (empty when
    // none was said).
    bool rebuild_keeps_status = false;
    std::string rebuild_wait_text;

    // ---- the tab's own worker: `worker` (SessionHeld), stopped first when the session goes
};

// A new tab: part "Part1" (units from the caller) and assembly "Assembly1", each with an empty
// undo history of limit 128, the default camera, nothing pending, every generation 0, the next
// session number, and its own running worker thread. Reads nothing from disk.
DocumentSession new_document_session(const WorkerServices& services, DisplayMode display_mode);

// ---- queries over a tab (the active one or a parked one) --------------------------------------

// The name of the tab's document for prompts and lists.
std::string document_kind_label(const DocumentSession& session);
// The text of the tab: the file's stem when it is valid UTF-8 and not blank, else the label.
std::string session_tab_title(const DocumentSession& session);
// Closing the tab would lose work.
bool session_has_unsaved_changes(const DocumentSession& session);
// The active tab's document has unsaved changes (a restored document counts until it is saved).
bool active_document_is_dirty(const DocumentSession& session);
// The labels of the tab's documents with unsaved changes; empty: the tab closes at once.
std::vector<std::string> collect_unsaved_documents(const DocumentSession& session);
// An untouched new tab: opening a file reuses it instead of opening another tab.
bool session_is_blank(const DocumentSession& session);

// The stem of a path when it is valid UTF-8 and not blank.
std::optional<std::string> usable_file_stem(const std::filesystem::path& path);
// A part template as the menus, the New Document window, the explorer and the palette name it:
// its file name without the last extension; "Template" when that is missing, not valid UTF-8 or
// blank (a row of blanks would name nothing).
std::string template_label(const std::filesystem::path& path);

}  // namespace cad::ui
