#pragma once
// The whole state of the running application.
//
// AppState holds the open tabs, one DocumentSession each, and the index of the active one: an
// editor, panel or command reaches the active tab's documents through `active_session()`, or
// through the context of its mode, which holds that session. What AppState holds besides belongs
// to the application: settings, per-user paths, the status line and prompts. What is open over a
// tab's document (its page, picks and windows) is the tab's, in its session, and goes to the
// background with it.
//
// The state is built once at start-up by new_app_state; commands that must load and rebuild a
// model away from the active tab build a private one the same way and drop it when done. It
// lives on the user-interface thread; only the autosave guards of its sessions are shared.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/units.h"
#include "platform/file_dialog.h"
#include "platform/user_files.h"
#include "ui/state/app_command.h"
#include "ui/state/context_refs.h"
#include "ui/state/document_session.h"
#include "ui/state/edit_target_hooks.h"
#include "ui/state/new_document_choice.h"
#include "ui/state/overlay_hooks.h"
#include "ui/state/past_status.h"
#include "ui/state/selection_item.h"
#include "ui/state/ui_settings.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

struct AppState;
struct ConstViewContext;  // ui/state/view_context.h

// Services that later parts of the user interface provide. The program's start-up installs every
// one (require_installed_hooks, installed_hooks.h); in a state made without it (a test of one
// piece) they stay empty, and each use answers its quiet default.
struct AppHooks {
    // Frames the model in the view (after the first rebuild of an opened part).
    std::function<void(AppState&)> fit_view_to_model;
    // Rewrites ids in a message into the part's display names; empty: messages are shown as they are.
    std::function<std::string(const Document& part, std::string_view)> selection_summary;
    // A command waits for input (a pick, a profile, an open page): the rebuild then leaves the
    // status line to the command's prompt and the applied rebuild reports quietly.
    std::function<bool(const AppState&)> command_waiting_for_input;
    // What the 3D view's overlays draw and offer for pages, sketch mode and assemblies.
    ViewOverlayHooks overlays;
};

// The file the last successful save wrote, and when it finished (monotonic clock).
struct LastSave {
    std::filesystem::path path;
    std::chrono::steady_clock::time_point at;
};

// The answer of the save prompts: Save, Don't Save, Cancel.
enum class CloseChoice : std::uint8_t { Save = 0, DontSave = 1, Cancel = 2 };

// "Save changes to {part} before returning to {assembly}?" and what the user answered.
struct SavePartChangesPrompt {
    std::string part_name;
    std::string assembly_name;
    std::optional<CloseChoice> answer;
};

// A save that would write over, or an open of, a document file that another program changed
// since the tab read or wrote it: the tab (by its session number), the document and what the
// user was doing. The "File Changed on Disk" prompt asks what to do.
struct FileChangedPrompt {
    enum class Purpose : std::uint8_t { Save = 0, Reload = 1 };
    Purpose purpose = Purpose::Save;
    DocumentKind kind = DocumentKind::Part;
    std::filesystem::path path;
    std::uint64_t session_id = 0;
    // The title of another tab of this program that wrote the file as it is now; none when it was
    // another program.
    std::optional<std::string> saved_from_tab;
};
// Its answers: Overwrite, Save As and Cancel for a save; Reload and Keep for an open.
enum class FileChangedChoice : std::uint8_t { Overwrite = 0, SaveAs = 1, Cancel = 2, Reload = 3, Keep = 4 };

// Whether a middle-button drag may navigate, decided when the drag starts and kept until the
// button is released (or focus is lost, or Escape).
enum class MiddleLatch : std::uint8_t { Allowed = 0, Blocked = 1, Unset = 2 };

// The topics of the Help menu, in its order; None while no topic is open.
enum class HelpTopic : std::uint8_t { FirstPart = 0, SketchAndConstrain = 1, UnavailableCommand = 2, None = 255 };

// How an STL export writes its triangles.
enum class StlExportFormat : std::uint8_t { Binary = 0, Ascii = 1 };

struct RecentFileStore;  // ui/state/recent_files.h
struct AppHeap;          // app_state.cpp

// The application's panels and lists that only their own units read, held on the heap so that
// this header, which nearly every interface unit reads, carries neither their definitions nor
// the containers instantiated over them; a unit that uses one includes its header. Each is reached
// through an accessor that keeps the state's constness, so a reader of a const state cannot
// change them. A move gives the new state a heap of its own and moves every member into it, so
// that the state moved from may still be assigned.
struct AppHeld {
    AppHeld();
    ~AppHeld();
    AppHeld(AppHeld&& other) noexcept;
    AppHeld& operator=(AppHeld&& other) noexcept;

    // Autosave backups found at start-up: the one the recovery prompt offers, and the rest.
    std::optional<RecoveryCandidate>& recovery_candidate() { return *recovery_candidate_; }
    const std::optional<RecoveryCandidate>& recovery_candidate() const { return *recovery_candidate_; }
    std::deque<RecoveryCandidate>& recovery_queue() { return *recovery_queue_; }
    const std::deque<RecoveryCandidate>& recovery_queue() const { return *recovery_queue_; }
    RecentFileStore& recent_files() { return *recent_files_; }
    const RecentFileStore& recent_files() const { return *recent_files_; }

private:
    explicit AppHeld(std::unique_ptr<AppHeap> heap);
    std::unique_ptr<AppHeap> heap_;
    // Into `heap_`, set once by the constructor: a move assignment moves the heap's contents.
    std::optional<RecoveryCandidate>* recovery_candidate_;
    std::deque<RecoveryCandidate>* recovery_queue_;
    RecentFileStore* recent_files_;
};

struct AppState : AppHeld {
    // Defined in app_state.cpp: built inline, the construction, moves and destruction of every
    // member are generated again in each unit that makes or drops a state, tens of seconds of
    // compile time per unit.
    AppState();
    ~AppState();
    AppState(AppState&&) noexcept;
    AppState& operator=(AppState&&) noexcept;

    // The active tab; never null outside a moved-from state.
    DocumentSession& active_session() { return *tabs[active_tab]; }
    [[nodiscard]] const DocumentSession& active_session() const { return *tabs[active_tab]; }
    GeometryKernel& kernel() const { return *services.kernel; }

    // ---- services
    WorkerServices services;  // the shared kernel and the rebuild every new tab's worker uses
    AppHooks hooks;
    // ---- what each wing keeps of its own for the whole application (wing_slot.h), reached only
    // through that wing's accessors; what it keeps for a tab is in the tab's session
    WingSlots wings;

    // ---- tabs, each slot holding its session: the one at `active_tab` is live, the others parked
    std::vector<std::unique_ptr<DocumentSession>> tabs;
    std::size_t active_tab = 0;
    RepaintHandle repaint_context;  // handed to the worker of whichever tab becomes active

    // ---- per-user files
    std::filesystem::path templates_dir;
    std::vector<std::filesystem::path> template_files;
    std::filesystem::path settings_path;
    std::filesystem::path recent_files_path;
    std::filesystem::path autosave_dir;

    // ---- documents on disk: the recent files (AppHeld) and file dialogs
    std::shared_ptr<platform::DialogAnswers> dialog_answers = std::make_shared<platform::DialogAnswers>();
    std::shared_ptr<platform::FileDialogs> file_dialogs;  // null: the native chooser

    // ---- settings in force (saved through current_ui_settings)
    std::chrono::seconds autosave_interval{120};
    bool autosave_enabled = true;
    ThemeMode theme = ThemeMode::light;
    bool confirm_delete = true;
    UnitSystem default_units = UnitSystem::Millimeters;
    ShortcutBarSettings shortcut_bars;

    // ---- status, prompts and windows
    std::string status_text = "Ready";
    // The status line as the rebuild requests and results last left it: a different text there
    // was said since, by the edit that asked for the rebuild or while it ran, and the rebuild's
    // own report gives way to it (requests.h).
    std::string rebuild_status_seen = "Ready";
    // The line's text as the report of the last action, which the next action takes away.
    std::optional<PastStatus> past_status;
    bool exit_requested = false;
    bool close_prompt_open = false;                // "Save Changes Before Closing"
    std::optional<std::size_t> close_pending_tab;  // the tab that prompt closes
    // A command that would replace the unsaved document waits here for the unsaved-changes prompt.
    std::optional<AppCommand> parked_command;
    // The last successful save and the message of a failed one ("Save failed: ..."), shown by the
    // status bar until dismissed or saved.
    std::optional<LastSave> last_save;
    std::optional<std::string> save_failure;
    // Close and save prompts: once the user let the window close, later closes go through; the
    // "Save Part Changes" prompt of leaving an in-context part edit, with its answer.
    bool close_confirmed = false;
    std::optional<SavePartChangesPrompt> save_part_changes_prompt;
    // A save or an open that waits for the user's answer about a file changed on disk.
    std::optional<FileChangedPrompt> file_changed_prompt;

    // ---- chrome and view
    double viewport_aspect = 16.0 / 9.0;  // width / height of the viewport panel
    double viewport_height_px = 0.0;      // its height in physical pixels, as its level of detail reads it
    // Frames until the heap's free memory goes back to the system (0: none asked for). A part
    // taken into a tab frees the document it replaces while its own is made, and the allocator
    // keeps most of what was freed among the new blocks unless asked to give it back.
    int heap_trim_in_frames = 0;
    // Whether the middle-button drag under way may navigate.
    MiddleLatch middle_drag_latch = MiddleLatch::Unset;
    std::uint8_t command_manager_context = 1;
    CommandTab command_manager_tab = CommandTab::Features;
    // Whether the palette (or a shortcut-bar popup) and the shortcut-bar customiser are open:
    // the view and the modes hold back their keys and menus while one is. What else they keep is
    // the commands wing's (ui/commands/command_palette_state.h).
    bool command_palette_open = false;
    bool bar_customiser_open = false;

    // ---- the chrome's windows: New Document, Document Properties, Options
    bool new_document_open = false;
    bool new_document_templates_expanded = false;
    NewDocumentKind new_document_kind = NewDocumentKind::Part;        // the chosen tile
    NewDocumentKind new_document_focus_kind = NewDocumentKind::Part;  // the tile that last took a click and the keys
    bool document_properties_open = false;
    bool options_open = false;
    // ---- the Properties panel: shown in part mode even with nothing selected or edited until
    // "Hide panel" clears it; the quick features' values of its face, edge and helix sections
    bool panel_shown = true;
    // ---- picking in the 3D view: what clicks, hover and window drags may pick (the window
    // selection under way is the view's, in its slot of `wings`)
    PickFilter pick_filter = PickFilter::All;
    // ---- what the View, Tools and Help menus show and open, and the STL export options
    bool show_sketches = true;
    std::array<std::uint8_t, 3> assembly_plane_visibility{1, 1, 1};  // Front, Top, Right: shown while bit 0 is set
    bool show_cosmetic_threads = true;
    bool measure_tool_active = false;
    HelpTopic help_topic = HelpTopic::None;
    StlExportFormat stl_export_format = StlExportFormat::Binary;
    std::uint8_t stl_export_quality = 1;  // 0 coarse, 1 normal, 2 fine
    // ---- the heads-up toolbar: its open menu (255: none) and when the
    // pointer last moved (its tooltips wait until the pointer rests)
    std::uint8_t open_heads_up_menu = 255;
    double pointer_moved_at = 0.0;  // seconds, the frame input's clock
    EditTargetHooks edit_hooks;
};

// Builds the state at start-up: per-user paths from APPDATA (read once; an unset or relative
// value gives the per-user data root, never a shared temporary folder), the settings, the first
// tab with its own worker, the template list and the autosave interval. Never fails: every file
// it reads is optional.
AppState new_app_state(WorkerServices services);
// The same for a given APPDATA value instead of the environment's.
AppState new_app_state(WorkerServices services, const std::optional<std::string>& appdata);

// What the settings reach: the settings in force and the file they are saved to, the tab's
// display mode (saved with them) and its autosave clock (a changed interval or switch restarts it),
// and the status line that reports a failed save; nothing else of the application. Made
// explicitly, `SettingsContext{state}`; `ConstSettingsContext` reads (one template over constness,
// context_refs.h).
template <bool Const>
struct BasicSettingsContext {
    template <class T>
    using Ref = ContextRef<Const, T>;

    Ref<std::chrono::seconds> autosave_interval;
    Ref<bool> autosave_enabled;
    Ref<ThemeMode> theme;
    Ref<bool> confirm_delete;
    Ref<UnitSystem> default_units;
    Ref<ShortcutBarSettings> shortcut_bars;
    Ref<DisplayMode> display_mode;                             // the active tab's
    Ref<std::chrono::steady_clock::time_point> last_autosave;  // the active tab's
    const std::filesystem::path& settings_path;
    Ref<std::string> status_text;

    explicit BasicSettingsContext(Ref<AppState> state);
    template <bool Writer>
    requires(Const && !Writer) BasicSettingsContext(
        const BasicSettingsContext<Writer>& context)  // NOLINT: a writer passes its context to a reader
        : autosave_interval(context.autosave_interval),
          autosave_enabled(context.autosave_enabled),
          theme(context.theme),
          confirm_delete(context.confirm_delete),
          default_units(context.default_units),
          shortcut_bars(context.shortcut_bars),
          display_mode(context.display_mode),
          last_autosave(context.last_autosave),
          settings_path(context.settings_path),
          status_text(context.status_text) {}
};

struct SettingsContext : BasicSettingsContext<false> {
    using BasicSettingsContext::BasicSettingsContext;
};
struct ConstSettingsContext : BasicSettingsContext<true> {
    using BasicSettingsContext::BasicSettingsContext;
};

// The settings record that every settings change saves.
UiSettings current_ui_settings(ConstSettingsContext settings);

// The settings setters: each stores its value and saves the settings at once. A failed save
// keeps the new value for this run and says "Failed to save UI preferences: {error}".
// 0 counts as 1 minute, more than 60 as 60; restarts the interval.
void set_autosave_interval(SettingsContext settings, std::uint32_t minutes);
void set_theme(SettingsContext settings, ThemeMode theme);
void cmd_set_display_mode(SettingsContext settings, DisplayMode mode);
void set_confirm_delete_setting(SettingsContext settings, bool confirm);
void set_default_units_setting(SettingsContext settings, UnitSystem units);
// Restarts the autosave timer; "Autosave enabled every {} minutes" or "Autosave disabled".
void set_autosave_setting(SettingsContext settings, bool enabled);
// Saves the settings as they are; the caller reports the result.
std::expected<void, CadError> save_ui_settings_now(ConstSettingsContext settings);
// Saves the settings; a failed save says "Failed to save UI preferences: {error}" on the status
// line, a successful one shows `success_text` when given.
void save_ui_settings_or_report(SettingsContext settings, std::optional<std::string> success_text = std::nullopt);

// The section view's settings. An offset that moved by more than 1e-12 mm (finite only) drops
// the section clips and the section status text.
void set_section_offset(DocumentSession& session, double offset_mm);
// Turns the section view on at that plane and offset in millimetres, dropping the clipped results
// of the previous one, its status text and any drag of its handle.
void set_section_plane(DocumentSession& session, RefPlane plane, double offset_mm);
// Flips the side the section view keeps, dropping the section clips and the section status text.
void toggle_section_option(DocumentSession& session);
// The sketch being edited is always drawn; otherwise a sketch is drawn by its own flag while
// sketches are shown. False for a sketch the part does not have.
bool sketch_shown(ConstViewContext view, const SketchId& sketch);
// One undo step "change units" when the units differ from the part's; nothing otherwise.
void change_document_units(DocumentSession& session, UnitSystem units);

// The material edits, each one undo step of the Parts' label, and none when it would change
// nothing: the custom material already assigned (or one the part does not have), the body's own
// material again, an appearance equal to the body's look once made valid.
void set_custom_material_command(DocumentSession& session, std::string_view name);
void set_body_material_command(DocumentSession& session, const BodyId& body, const Material& material);
void edit_body_appearance_command(DocumentSession& session, const BodyId& body, const Appearance& appearance);

}  // namespace cad::ui
