/*
 * Draws a tip as two labels, heading then body, through one helper that lends each its text colour
 * by way of the toolkit's style stack.
 */
#include "ui/kit/tip_row.h"

#include <imgui.h>

#include <string>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

void tip_text(UiContext& ctx, std::string_view text, const FontRequest& font, Color32 colour) {
    // Must stay paired with the pop below, or widgets drawn later would keep this colour.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_imgui_color(colour)));
    label(ctx, text, font);
    ImGui::PopStyleColor();
}

}  // namespace

Color32 tip_body_colour(bool dark_visuals) {
    return dark_visuals ? Color32::opaque(147, 156, 171) : Color32::opaque(85, 94, 107);
}

void tip_row(UiContext& ctx, std::string_view heading, std::string_view body) {
    const Visuals& visuals = ctx.style().visuals;
    const FontFamily semibold = FontFamily::named(std::string(kSemiboldFace));
    // Without the semibold face the heading falls back to the body's face, and only its colour
    // sets it apart.
    const FontFamily strong = ctx.fonts().has_family(semibold) ? semibold : FontFamily::proportional();
    // The strong style: the heavier face in the text colour of active widgets.
    tip_text(ctx, heading, FontRequest{kTipTextSize, strong}, visuals.widgets.active.fg_stroke.color);
    tip_text(ctx, body, FontRequest{kTipTextSize, FontFamily::proportional()}, tip_body_colour(visuals.dark));
    // Zero width, so the gap moves the layout down without widening the window's content.
    ImGui::Dummy(ImVec2(0.0f, kTipRowGap));
}

}  // namespace cad::ui
