#include "ui/kit/appearance_rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "cad_core/format.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

float label_width(UiContext& ctx, std::string_view text) {
    const FontSystem::Resolved font = ctx.text_style_font(kBodyStyle);
    return font.font ? font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x
                     : ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

}  // namespace

bool appearance_rows(UiContext& ctx, Appearance& look, std::string_view swatch_name) {
    // A label, then its control after a gap of its own: a tree lays its rows out without item
    // spacing, and a menu opened from a row inherits that, which put the swatch over "Color".
    const float gap = ImGui::GetStyle().ItemInnerSpacing.x * 2.0f;
    const float column = std::max(label_width(ctx, "Color"), label_width(ctx, "Roughness")) + gap;
    const float row_x = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    label(ctx, "Color");
    ImGui::SameLine(row_x + column);
    float rgb[3] = {look.color[0], look.color[1], look.color[2]};
    ImGui::ColorEdit3("##appearance-color", rgb, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoAlpha);
    const bool colour_done = ImGui::IsItemDeactivatedAfterEdit();
    describe_last_item(ctx, AccessRole::Button, swatch_name);
    look.color = {rgb[0], rgb[1], rgb[2]};
    ImGui::Dummy(ImVec2(0, 2));
    ImGui::AlignTextToFramePadding();
    label(ctx, "Roughness");
    ImGui::SameLine(row_x + column);
    // The value stands beside the slider rather than inside it, where the grab covers it.
    ImGui::SetNextItemWidth(120);
    ImGui::SliderFloat("##appearance-roughness", &look.roughness, 0.0f, 1.0f, "");
    const bool slider_done = ImGui::IsItemDeactivatedAfterEdit();
    describe_last_item(ctx, AccessRole::Slider, "Roughness");
    ImGui::SameLine(0, gap);
    label(ctx, format_fixed(look.roughness, 2));
    return colour_done || slider_done;
}

}  // namespace cad::ui
