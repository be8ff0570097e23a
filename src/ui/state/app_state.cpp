/*
 * Builds the application state at start-up and carries out the small edits made to it afterwards.
 * A settings change writes through the references of a SettingsContext straight into the AppState,
 * then saves a whole UiSettings record read back through the same references, so the store has to
 * come before the save. The unit and material edits work the other way round: they compare with
 * the part first and push an undo step only when something differs. The section functions drop the
 * cached clips and change the session in place, with no undo step.
 */
#include "ui/state/app_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "document/materials.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/state/delete_targets.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/recent_files.h"
#include "ui/state/requests.h"
#include "ui/state/view_context.h"

namespace cad::ui {

namespace {

// Copies the value at once, because the pointer from getenv may stop being valid when the
// environment changes.
std::optional<std::string> appdata_from_environment() {
    if (const char* value = std::getenv("APPDATA")) return std::string(value);
    return std::nullopt;
}

// A setting that reports nothing on success.
template <class T>
void store_and_save(SettingsContext settings, T& field, T value) {
    // `field` must be one of the references inside `settings`; the save reads the record through
    // them and would miss a value kept elsewhere.
    field = value;
    save_ui_settings_or_report(settings, std::nullopt);
}

}  // namespace

// What AppHeld keeps on the heap.
struct AppHeap {
    std::optional<RecoveryCandidate> recovery_candidate;
    std::deque<RecoveryCandidate> recovery_queue;
    RecentFileStore recent_files;
};

// The three pointers are taken from `heap_`, which works because `heap_` is declared before them
// and so is initialised first. The heap passed in must not be null.
AppHeld::AppHeld(std::unique_ptr<AppHeap> heap)
    : heap_(std::move(heap)),
      recovery_candidate_(&heap_->recovery_candidate),
      recovery_queue_(&heap_->recovery_queue),
      recent_files_(&heap_->recent_files) {}
AppHeld::AppHeld() : AppHeld(std::make_unique<AppHeap>()) {}
AppHeld::~AppHeld() = default;
// `other` keeps its own heap object, now with moved-from contents, so its pointers still lead
// somewhere valid. An allocation that fails here ends the program, since the constructor is
// noexcept.
AppHeld::AppHeld(AppHeld&& other) noexcept : AppHeld(std::make_unique<AppHeap>(std::move(*other.heap_))) {}
AppHeld& AppHeld::operator=(AppHeld&& other) noexcept {
    // Assigning through the heap keeps its address, so the three pointers need no update. The self
    // test keeps a container from being moved onto itself.
    if (this != &other) *heap_ = std::move(*other.heap_);
    return *this;
}

// `active_session()` dereferences `tabs[active_tab]` unchecked and `active_tab` starts at 0, so a
// state needs one session from the start.
AppState::AppState() { tabs.push_back(std::make_unique<DocumentSession>()); }
AppState::~AppState() = default;
AppState::AppState(AppState&&) noexcept = default;
AppState& AppState::operator=(AppState&&) noexcept = default;

// The display mode and autosave clock are bound to the tab active at this moment. A context kept
// across a tab switch would go on changing the earlier tab, so make a new one for each use.
template <bool Const>
BasicSettingsContext<Const>::BasicSettingsContext(Ref<AppState> state)
    : autosave_interval(state.autosave_interval),
      autosave_enabled(state.autosave_enabled),
      theme(state.theme),
      confirm_delete(state.confirm_delete),
      default_units(state.default_units),
      shortcut_bars(state.shortcut_bars),
      display_mode(state.active_session().display_mode),
      last_autosave(state.active_session().last_autosave),
      settings_path(state.settings_path),
      status_text(state.status_text) {}

// The constructor's body is visible only in this unit, so both forms are instantiated here for the
// others to link against.
template struct BasicSettingsContext<false>;
template struct BasicSettingsContext<true>;

void save_ui_settings_or_report(SettingsContext context, std::optional<std::string> success_text) {
    if (auto saved = save_ui_settings_now(context); !saved) {
        context.status_text = fmt::format("Failed to save UI preferences: {}", saved.error().to_string());
    } else if (success_text) {
        context.status_text = std::move(*success_text);
    }
}

AppState new_app_state(WorkerServices services) {
    return new_app_state(std::move(services), appdata_from_environment());
}

AppState new_app_state(WorkerServices services, const std::optional<std::string>& appdata) {
    AppState state;
    state.templates_dir = templates_dir(appdata);
    state.settings_path = ui_settings_path(appdata);
    // Loaded before the session is made, because the first tab takes its display mode from the
    // settings.
    const UiSettings settings = load_ui_settings(state.settings_path);

    // Uses `services` before the next line moves it away; in the other order the session would get
    // a moved-from object. The assignment fills the session that the AppState constructor already
    // put in the first tab.
    state.active_session() = new_document_session(services, settings.display_mode);
    state.services = std::move(services);

    state.recent_files_path = recent_files_path(appdata);
    state.recent_files() = load_recent_files(state.recent_files_path);
    state.template_files = list_directory_sorted(state.templates_dir);
    state.autosave_interval = std::chrono::seconds(autosave_interval_seconds(settings.autosave_interval_minutes));
    state.autosave_dir = autosave_dir(appdata);
    state.status_text = "Ready";

    state.shortcut_bars = settings.shortcut_bars;
    state.autosave_enabled = settings.autosave_enabled;
    state.theme = settings.theme;
    state.confirm_delete = settings.confirm_delete;
    state.default_units = settings.default_units;
    return state;
}

UiSettings current_ui_settings(ConstSettingsContext context) {
    UiSettings settings;
    settings.theme = context.theme;
    // This is the mode of the tab the context was made for, so saving any setting records that
    // tab's mode too, and the next start gives it to the first tab.
    settings.display_mode = context.display_mode;
    settings.autosave_enabled = context.autosave_enabled;
    const auto seconds = context.autosave_interval.count();
    // A negative count becomes 0 before the cast; -1 would otherwise turn into
    // 18446744073709551615 seconds.
    settings.autosave_interval_minutes =
        autosave_interval_minutes(seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds));
    settings.default_units = context.default_units;
    settings.confirm_delete = context.confirm_delete;
    settings.shortcut_bars = context.shortcut_bars;
    return settings;
}

void set_autosave_interval(SettingsContext context, std::uint32_t minutes) {
    const std::uint32_t m = minutes == 0 ? 1 : std::min<std::uint32_t>(minutes, 60);
    // Minutes convert exactly to the stored seconds: 5 is kept as 300, while a request for 90 has
    // been cut to 60 and is kept as 3600.
    context.autosave_interval = std::chrono::minutes(m);
    // Without the restart, going from 60 minutes to 5 with 20 already elapsed would count as
    // overdue at once.
    context.last_autosave = std::chrono::steady_clock::now();
    save_ui_settings_or_report(context, fmt::format("Autosave interval set to {} minutes", m));
}

void set_theme(SettingsContext context, ThemeMode theme) { store_and_save(context, context.theme, theme); }

void cmd_set_display_mode(SettingsContext context, DisplayMode mode) {
    store_and_save(context, context.display_mode, mode);
}

void set_confirm_delete_setting(SettingsContext context, bool confirm) {
    store_and_save(context, context.confirm_delete, confirm);
}

void set_default_units_setting(SettingsContext context, UnitSystem units) {
    store_and_save(context, context.default_units, units);
}

void set_autosave_setting(SettingsContext context, bool enabled) {
    context.autosave_enabled = enabled;
    context.last_autosave = std::chrono::steady_clock::now();
    // Built only for the minutes in the message, so that the text shows the figure that is saved;
    // the save below builds its own record.
    const UiSettings saved = current_ui_settings(context);
    save_ui_settings_or_report(
        context, enabled ? fmt::format("Autosave enabled every {} minutes", saved.autosave_interval_minutes)
                         : std::string("Autosave disabled"));
}

std::expected<void, CadError> save_ui_settings_now(ConstSettingsContext context) {
    return save_ui_settings(context.settings_path, current_ui_settings(context));
}

void set_section_offset(DocumentSession& session, double offset_mm) {
    // The finite test is needed by itself: a NaN makes the comparison false and would otherwise be
    // stored. A move from 5 to 5 + 1e-13 is ignored and keeps the clips.
    if (!std::isfinite(offset_mm) || std::abs(offset_mm - session.section_offset) <= 1e-12) return;
    reset_section_clip_cache(session);
    session.section_offset = offset_mm;
}

void set_section_plane(DocumentSession& session, RefPlane plane, double offset_mm) {
    // Runs even when the plane and offset are the same as before, so each call has the clips made
    // afresh.
    reset_section_clip_cache(session);
    session.section_plane = plane;
    session.section_offset = offset_mm;
    session.section_view_enabled = true;
    session.section_status_text.reset();
    session.section_drag_active = false;
}

void toggle_section_option(DocumentSession& session) {
    reset_section_clip_cache(session);
    session.section_flip = !session.section_flip;
    session.section_status_text.reset();
}

bool sketch_shown(ConstViewContext view, const SketchId& sketch) {
    const DocumentSession& tab = view.session;
    const bool editing = tab.editor_mode == EditorMode::Sketch || tab.editor_mode == EditorMode::Sketch3d;
    // Comes before the `show_sketches` test, so hiding sketches leaves the one being edited
    // visible. `active_sketch` counts only in the two sketch modes.
    if (editing && tab.active_sketch == sketch) return true;
    if (!view.show_sketches) return false;
    // Planar sketches are searched first, then 3D ones; the first map that has the id decides.
    if (const auto found = tab.part.sketches.find(sketch); found != tab.part.sketches.end())
        return found->second.visible;
    if (const auto found = tab.part.sketches_3d.find(sketch); found != tab.part.sketches_3d.end())
        return found->second.visible;
    return false;
}

void change_document_units(DocumentSession& session, UnitSystem units) {
    if (session.part.units == units) return;
    undo_change_units(session.part_history(), session.part, units);
}

void set_custom_material_command(DocumentSession& session, std::string_view name) {
    const Document& part = session.part;
    if (part.assigned_custom_material == name) return;
    // An undo step that changes nothing would leave the user undoing nothing.
    if (!find_custom_material(part, name)) return;
    undo_set_custom_material(session.part_history(), session.part, name);
}

void set_body_material_command(DocumentSession& session, const BodyId& body, const Material& material) {
    if (body_material_index(session.part, body) == material) return;
    undo_set_body_material(session.part_history(), session.part, body, material);
}

void edit_body_appearance_command(DocumentSession& session, const BodyId& body, const Appearance& appearance) {
    // Made valid before the comparison, so input that differs from the current look only until it
    // is corrected adds no undo step. The corrected value is also the one stored.
    const Appearance valid = sanitize_appearance(appearance);
    if (valid == body_display_color(session.part, body)) return;
    undo_edit_body_appearance(session.part_history(), session.part, body, valid);
}

}  // namespace cad::ui
