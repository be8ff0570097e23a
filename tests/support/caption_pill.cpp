/*
 * Draws a pill straight onto the window's draw list and sets the label over it. The text is
 * measured first, since the frame's size follows from it. The forms taking a std::string forward
 * to those taking a view.
 */
#include "support/caption_pill.h"

#include <imgui.h>

#include "ui/kit/context.h"
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/status_widgets.h"

namespace cad::ui {

Response caption_row(UiContext& ctx, const CaptionPillStyle& style, std::string text) {
    return caption_row_str(ctx, style, text);
}

Response caption_row_str(UiContext& ctx, const CaptionPillStyle& style, std::string_view text) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const Pos2 size = ctx_text_size(ctx, text, FontRequest{kStatusTextSize, FontFamily::proportional()});
    // Text measured with no height falls back to the status text size, so the pill does not shrink
    // to its padding alone.
    const float line = size.y > 0 ? size.y : kStatusTextSize;
    const Rect pill = Rect::from_min_size({at.x, at.y}, {size.x + 2.0f * kCaptionPadX, line + 2.0f * kCaptionPadY});
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    // The draw list paints in call order, so the fill comes before the frame and both before the
    // label, which would otherwise be covered.
    painter.rect_filled(pill, 1.0f, kCornerAll, style.fill);
    painter.rect_stroke(pill, 1.0f, kCornerAll, Stroke{1.0f, style.border});
    ImGui::SetCursorScreenPos({at.x + kCaptionPadX, at.y + kCaptionPadY});
    Response r = caption_label_str(ctx, style.text, text);
    // The pill, not the label, is what the row occupies.
    ImGui::SetCursorScreenPos({at.x, at.y});
    // Dummy reserves the space in the layout without taking input, so the response returned stays
    // the label's.
    ImGui::Dummy({pill.width(), pill.height()});
    return r;
}

Response caption_label(UiContext& ctx, Color32 colour, std::string text) {
    return caption_label_str(ctx, colour, text);
}

Response caption_label_str(UiContext& ctx, Color32 colour, std::string_view text) {
    return status_label(ctx, text, colour);
}

}  // namespace cad::ui
