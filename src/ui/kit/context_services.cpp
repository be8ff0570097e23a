/*
 * Measures single-line text through the context's fonts, without drawing. The width functions all
 * end in ctx_text_size, so a missing font gives zero everywhere and callers need no check of their
 * own.
 */
#include "ui/kit/context_services.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>

namespace cad::ui {

Pos2 ctx_text_size(UiContext& ctx, std::string_view text, const FontRequest& font) {
    const auto f = ctx.font(font);
    if (!f.font) return {0.0f, 0.0f};
    // The end pointer bounds the text, so the view needs no terminating null.
    const ImVec2 size = f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {size.x, size.y};
}

namespace {
float width_in(UiContext& ctx, std::string_view text, const FontRequest& font) {
    return ctx_text_size(ctx, text, font).x;
}

}  // namespace

float ctx_text_width(UiContext& ctx, std::string_view text, float size) {
    return width_in(ctx, text, FontRequest{size, FontFamily::proportional()});
}

float ctx_layout_text_c(UiContext& ctx, int choice, const FontRequest& font) {
    if (choice < 0 || choice >= static_cast<int>(kEndConditionNames.size())) return 0.0f;
    return width_in(ctx, kEndConditionNames[static_cast<std::size_t>(choice)], font);
}

float widest_end_condition(UiContext& ctx, std::span<const int> choices, const FontRequest& font) {
    float widest = 0.0f;
    // An index outside the table measures 0 and cannot win: for choices 0 and 9 the result is the
    // width of "Blind". An empty list gives 0.
    for (int c : choices) {
        const float w = ctx_layout_text_c(ctx, c, font);
        if (!std::isnan(w) && w > widest) widest = w;
    }
    return widest;
}

}  // namespace cad::ui
