#pragma once
// The whole state of the running application.
//
// The active tab is the DocumentSession that AppState is built on, so every editor, panel and
// command reads `state.part`, `state.rebuild_pending`, `state.camera` directly; the other tabs
// are parked in `tabs` (the slot of the active tab stays empty). What AppState adds belongs to
// the application: settings, per-user paths, the status line, prompts, the tab list. A tab
// switch exchanges the DocumentSession part and nothing else (document_tabs.h).
//
// The state is built once at start-up by new_app_state; commands that must load and rebuild a
// model away from the active tab build a private one the same way and drop it when done. It
// lives on the user-interface thread; only the autosave guards of its sessions are shared.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/units.h"
#include "platform/user_files.h"
#include "ui/app_command.h"
#include "ui/command_palette_state.h"
#include "ui/document_session.h"
#include "ui/rebuild_worker.h"
#include "ui/ui_settings.h"

namespace cad::ui {

struct AppState;

// Services that later parts of the user interface provide; each may be left empty.
struct AppHooks {
    // Frames the model in the view (after the first rebuild of an opened part).
    std::function<void(AppState&)> fit_view_to_model;
    // Rewrites ids in a message into display names; empty: messages are shown as they are.
    std::function<std::string(const AppState&, std::string_view)> selection_summary;
    // A command waits for input (a pick, a profile, an open page): the rebuild then leaves the
    // status line to the command's prompt and the applied rebuild reports quietly.
    std::function<bool(const AppState&)> command_waiting_for_input;
};

// Whether a middle-button drag may navigate, decided when the drag starts and kept until the
// button is released (or focus is lost, or Escape).
enum class MiddleLatch : std::uint8_t { Allowed = 0, Blocked = 1, Unset = 2 };

// The command manager's tabs; command_tab_name gives their names.
enum class CommandTab : std::uint8_t {
    Features = 0,
    Sketch = 1,
    SheetMetal = 2,
    Assembly = 3,
    Drawing = 4,
    Annotate = 5,
    Evaluate = 6,
};

struct AppState : DocumentSession {
    AppState() = default;
    AppState(AppState&&) = default;
    AppState& operator=(AppState&&) = default;

    DocumentSession& active_session() { return *this; }
    [[nodiscard]] const DocumentSession& active_session() const { return *this; }
    GeometryKernel& kernel() const { return *services.kernel; }

    // ---- services
    WorkerServices services;  // the shared kernel and the rebuild every new tab's worker uses
    AppHooks hooks;

    // ---- tabs; the slot at `active_tab` is empty, every other slot holds a parked tab
    std::vector<std::unique_ptr<DocumentSession>> tabs;
    std::size_t active_tab = 0;
    RepaintHandle repaint_context;  // handed to the worker of whichever tab becomes active
    std::optional<RecoveryCandidate> recovery_candidate;
    std::deque<RecoveryCandidate> recovery_queue;

    // ---- per-user files
    std::filesystem::path templates_dir;
    std::vector<std::filesystem::path> template_files;
    std::filesystem::path settings_path;
    std::filesystem::path recent_files_path;
    std::filesystem::path autosave_dir;

    // ---- settings in force (saved through current_ui_settings)
    std::chrono::seconds autosave_interval{120};
    bool autosave_enabled = true;
    ThemeMode theme = ThemeMode::light;
    bool confirm_delete = true;
    UnitSystem default_units = UnitSystem::Millimeters;
    ShortcutBarSettings shortcut_bars;

    // ---- status, prompts and windows
    std::string status_text = "Ready";
    bool exit_requested = false;
    bool close_prompt_open = false;                // "Save Changes Before Closing"
    std::optional<std::size_t> close_pending_tab;  // the tab that prompt closes
    bool whats_wrong_open = false;
    bool equations_dialog_open = false;
    // A command that would replace the unsaved document waits here for the unsaved-changes prompt.
    std::optional<AppCommand> parked_command;

    // ---- chrome and view
    double viewport_aspect = 16.0 / 9.0;  // width / height of the viewport panel
    // Whether the middle-button drag under way may navigate.
    MiddleLatch middle_drag_latch = MiddleLatch::Unset;
    std::uint8_t command_manager_context = 1;
    CommandTab command_manager_tab = CommandTab::Features;
    CommandPaletteState command_palette;  // the palette and the shortcut-bar popups
    BarCustomizerState customize;         // the shortcut-bar customiser

    // ---- the heads-up toolbar: its open menu (255: none), what a click may pick, and when the
    // pointer last moved (its tooltips wait until the pointer rests)
    std::uint8_t open_heads_up_menu = 255;
    PickFilter pick_filter = PickFilter::All;
    double pointer_moved_at = 0.0;  // seconds, the frame input's clock
};

// Builds the state at start-up: per-user paths from APPDATA (read once; an unset or relative
// value gives the per-user data root, never a shared temporary folder), the settings, the first
// tab with its own worker, the template list and the autosave interval. Never fails: every file
// it reads is optional.
AppState new_app_state(WorkerServices services);
// The same for a given APPDATA value instead of the environment's.
AppState new_app_state(WorkerServices services, const std::optional<std::string>& appdata);

// The settings record that every settings change saves.
UiSettings current_ui_settings(const AppState& state);

// 0 counts as 1 minute, more than 60 as 60; restarts the interval and saves the settings.
void set_autosave_interval(AppState& state, std::uint32_t minutes);
void set_theme(AppState& state, ThemeMode theme);
// One undo step "change units" when the units differ from the part's; nothing otherwise.
void change_document_units(AppState& state, UnitSystem units);

// The material edits, each one undo step of the Parts' label, and none when it would change
// nothing: the custom material already assigned (or one the part does not have), the body's own
// material again, an appearance equal to the body's look once made valid.
void set_custom_material_command(AppState& state, std::string_view name);
void set_body_material_command(AppState& state, const BodyId& body, const Material& material);
void edit_body_appearance_command(AppState& state, const BodyId& body, const Appearance& appearance);

}  // namespace cad::ui
