// The submenus whose rows are not a fixed table: the part templates, the theme and the STL export
// options.
#include <imgui.h>

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "ui/commands/command_menu_items.h"
#include "ui/commands/menus.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/theme.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

struct StlQuality {
    std::string_view name;
    // Shown by stl_quality_label with two decimals, so a finer step such as 0.002 would read 0.00.
    double deflection_mm;
};
// The position is the stored quality value: 0 is Coarse, 1 Normal and 2 Fine. Reordering the
// entries changes what a stored number means.
constexpr std::array<StlQuality, 3> kStlQualities{{{"Coarse", 1.0}, {"Normal", 0.1}, {"Fine", 0.02}}};

}  // namespace

// The command carries only the template's position, so whoever runs it must look it up in the same
// list in the same order.
void templates_menu(UiContext& ctx, const AppState& app, std::span<const std::filesystem::path> templates,
                    PendingCommand& pending) {
    if (templates.empty()) {
        weak_label(ctx, "No part templates", false);
        return;
    }
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // Two templates may share a stem; their positions tell the rows apart.
        ImGui::PushID(static_cast<int>(i));
        menu_command_item(ctx, app, template_label(templates[i]), command::new_from_template(i), pending);
        ImGui::PopID();
    }
}

void theme_menu(UiContext& ctx, AppState& app) {
    // Both rows work on this copy, so the change is applied once, after both have been drawn.
    ThemeMode chosen = app.theme;
    if (menu_radio(ctx, "Light", chosen == ThemeMode::light)) chosen = ThemeMode::light;
    if (menu_radio(ctx, "Dark", chosen == ThemeMode::dark)) chosen = ThemeMode::dark;
    // Without this return an open menu would save the settings, restyle and close itself on every
    // frame.
    if (chosen == app.theme) return;
    set_theme(SettingsContext{app}, chosen);
    apply_fonts_and_style(chosen == ThemeMode::dark, ctx);
    ctx.request_repaint();
    ImGui::CloseCurrentPopup();
}

std::string stl_quality_label(std::uint8_t quality) {
    // A value beyond the table reads as Normal: 7 gives "Normal (0.10 mm)".
    const StlQuality& q = kStlQualities[quality < kStlQualities.size() ? quality : 1];
    return fmt::format("{} ({:.2f} mm)", q.name, q.deflection_mm);
}

void stl_options_menu(UiContext& ctx, StlExportFormat& format, std::uint8_t& quality) {
    label(ctx, "Format");
    if (menu_radio(ctx, "Binary (default)", format == StlExportFormat::Binary)) format = StlExportFormat::Binary;
    if (menu_radio(ctx, "ASCII", format == StlExportFormat::Ascii)) format = StlExportFormat::Ascii;
    ImGui::Separator();
    label(ctx, "Quality");
    for (std::uint8_t q = 0; q < kStlQualities.size(); ++q) {
        if (menu_radio(ctx, stl_quality_label(q), quality == q)) quality = q;
    }
}

}  // namespace cad::ui
