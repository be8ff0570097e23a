/*
 * Draws three headed groups of settings in a fixed order, one helper for each group. The rows keep
 * nothing between frames: they start again from the settings context and pass a change on through
 * a setter.
 */
#include "ui/shell/options_window.h"

#include <imgui.h>

#include <fmt/format.h>

#include "ui/kit/choice_lists.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

void default_units_row(UiContext& ctx, SettingsContext context) {
    UnitSystem units = context.default_units;
    if (choice_combo(ctx, "Default units for new documents", "default_units", unit_system_name(units), units,
                     default_unit_choices))
        set_default_units_setting(context, units);
}

void autosave_rows(UiContext& ctx, SettingsContext context) {
    bool enabled = context.autosave_enabled;
    if (checkbox(ctx, "Enable autosave", enabled).changed) set_autosave_setting(context, enabled);

    // Stored in seconds but offered in minutes: 150 seconds shows as 2 minutes. The stored value
    // stays at 150 until the user picks an entry, since only a pick reaches the setter.
    const std::int32_t shown = static_cast<std::int32_t>(shown_autosave_minutes(context.autosave_interval));
    std::int32_t minutes = shown;
    if (choice_combo(ctx, "Save recovery copy every", "autosave_interval", fmt::format("{} minutes", shown), minutes,
                     autosave_minutes_choices, context.autosave_enabled))
        set_autosave_interval(context, static_cast<std::uint32_t>(minutes));
    weak_label(ctx,
               "Autosave writes recovery backups without marking the CAD file saved. Explicit Save still controls "
               "the document on disk.");
}

void messages_rows(UiContext& ctx, SettingsContext context) {
    bool confirm = context.confirm_delete;
    // The response is kept because the tooltip and the setter both need it.
    const Response r = checkbox(ctx, kConfirmDeleteLabel, confirm);
    if (r.hovered)
        ImGui::SetTooltip(
            "Ask in Confirm Delete before deleting features, sketches, components, mates, views and sheets");
    if (r.changed) set_confirm_delete_setting(context, confirm);
}

}  // namespace

// A negative count cast straight to unsigned would become a huge interval and show as the
// 60-minute maximum. Treating it as 0 shows the 1-minute minimum instead.
std::uint32_t shown_autosave_minutes(std::chrono::seconds interval) {
    return autosave_interval_minutes(interval.count() < 0 ? 0 : static_cast<std::uint64_t>(interval.count()));
}

void options_dialog(UiContext& ctx, SettingsContext context) {
    label(ctx, "General", kHeadingStyle);
    default_units_row(ctx, context);
    spaced_separator();
    label(ctx, "Autosave", kHeadingStyle);
    autosave_rows(ctx, context);
    spaced_separator();
    label(ctx, "Messages", kHeadingStyle);
    messages_rows(ctx, context);
}

}  // namespace cad::ui
