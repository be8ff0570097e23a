#include "ui/kit/theme.h"

#include <imgui.h>

#include <cfloat>
#include <string>

#include "ui/kit/font_setup.h"

namespace cad::ui {

void apply_text_styles(Style& style) {
    // The brand family is whatever the font set-up registered as the heading's family.
    const auto heading = style.text_styles.find(kHeadingStyle);
    const FontFamily brand = heading == style.text_styles.end() ? FontFamily::proportional() : heading->second.family;
    const std::pair<std::string_view, FontRequest> entries[] = {
        {kSmallStyle, {10.0f, FontFamily::proportional()}},
        {kBodyStyle, {12.5f, FontFamily::proportional()}},
        {kButtonStyle, {12.5f, FontFamily::proportional()}},
        {kMonospaceStyle, {12.5f, FontFamily::monospace()}},
        {kHeadingStyle, {16.0f, brand}},
        {kTitleStyle, {14.0f, brand}},
        {kDisplayStyle, {18.0f, brand}},
    };
    for (const auto& [name, font] : entries) style.text_styles.insert_or_assign(std::string(name), font);

    // Square corners and no shadows anywhere.
    Visuals& v = style.visuals;
    for (WidgetVisuals* w :
         {&v.widgets.noninteractive, &v.widgets.inactive, &v.widgets.hovered, &v.widgets.active, &v.widgets.open})
        w->rounding = 0.0f;
    v.window_rounding = 0.0f;
    v.window_shadow = 0.0f;
    v.menu_rounding = 0.0f;
    v.popup_shadow = 0.0f;
}

void apply_fonts_and_style(bool dark, UiContext& ctx) {
    ctx.set_dark_mode(dark);
    // Each stored style holds its own theme's colours, so that whichever one the dark flag picks
    // draws the program's look and never the toolkit's stock one.
    ctx.dark_style().visuals = theme_visuals(true);
    ctx.light_style().visuals = theme_visuals(false);
    install_fonts(ctx);
    apply_text_styles(ctx.dark_style());
    apply_text_styles(ctx.light_style());

    // The toolkit's colours now, so that the rest of this frame is drawn in the new theme.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx.imgui());
    apply_visuals_to_toolkit(ctx.style().visuals, ImGui::GetStyle());
    if (previous) ImGui::SetCurrentContext(previous);
}

}  // namespace cad::ui
