#include "ui/shell/options_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include "ui/kit/choice_lists.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

void default_units_row(UiContext& ctx, SettingsContext state) {
    UnitSystem units = state.default_units;
    if (choice_combo(ctx, "Default units for new documents", "default_units", unit_system_name(units), units,
                     default_unit_choices))
        set_default_units_setting(state, units);
}

void autosave_rows(UiContext& ctx, SettingsContext state) {
    bool enabled = state.autosave_enabled;
    if (checkbox(ctx, "Enable autosave", enabled).changed) set_autosave_setting(state, enabled);

    const std::int32_t shown = static_cast<std::int32_t>(shown_autosave_minutes(state.autosave_interval));
    std::int32_t minutes = shown;
    if (choice_combo(ctx, "Save recovery copy every", "autosave_interval", fmt::format("{} minutes", shown), minutes,
                     autosave_minutes_choices, state.autosave_enabled))
        set_autosave_interval(state, static_cast<std::uint32_t>(minutes));
    weak_label(ctx,
               "Autosave writes recovery backups without marking the CAD file saved. Explicit Save still controls "
               "the document on disk.");
}

void messages_rows(UiContext& ctx, SettingsContext state) {
    bool confirm = state.confirm_delete;
    const Response r = checkbox(ctx, kConfirmDeleteLabel, confirm);
    if (r.hovered)
        ImGui::SetTooltip(
            "Ask in Confirm Delete before deleting features, sketches, components, mates, views and sheets");
    if (r.changed) set_confirm_delete_setting(state, confirm);
}

}  // namespace

std::uint32_t shown_autosave_minutes(std::chrono::seconds interval) {
    return autosave_interval_minutes(interval.count() < 0 ? 0 : static_cast<std::uint64_t>(interval.count()));
}

void options_dialog(UiContext& ctx, SettingsContext state) {
    label(ctx, "General", kHeadingStyle);
    default_units_row(ctx, state);
    spaced_separator();
    label(ctx, "Autosave", kHeadingStyle);
    autosave_rows(ctx, state);
    spaced_separator();
    label(ctx, "Messages", kHeadingStyle);
    messages_rows(ctx, state);
}

}  // namespace cad::ui
