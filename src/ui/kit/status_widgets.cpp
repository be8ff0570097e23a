/*
 * Draws the status bar's labels and buttons by pushing its font, colours and padding around the
 * general widgets, then popping them again. The width functions add up the same paddings as the
 * drawing, so a caller can place items before they are drawn. Hover text is handled last, because
 * it needs the Response of the item just drawn.
 */
#include "ui/kit/status_widgets.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/kit/context_services.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

constexpr std::string_view kStatusStyle = "status_bar";

ImU32 im(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// The status bar's font for the widgets drawn while it lives.
class StatusFont {
public:
    // The font applies from construction to the end of the scope, so this must be a named local
    // declared before the widget is measured and drawn.
    explicit StatusFont(UiContext& ctx) : font_(ctx.font(FontRequest{kStatusTextSize, FontFamily::proportional()})) {}

private:
    ScopedFont font_;
};

}  // namespace

float status_text_width(UiContext& ctx, std::string_view text) { return ctx_text_width(ctx, text, kStatusTextSize); }

float status_button_width(UiContext& ctx, std::string_view caption) {
    return status_text_width(ctx, caption) + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// Icon, gap, then the caption with its padding on both sides, the same sum that icon_button_impl
// uses. With a 30-point caption, inner spacing 4 and padding 4 it gives 16 + 4 + 38 = 58.
float status_icon_button_width(UiContext& ctx, std::string_view caption) {
    const ImGuiStyle& st = ImGui::GetStyle();
    return 16.0f + st.ItemInnerSpacing.x + status_button_width(ctx, caption);
}

Response status_icon_button(UiContext& ctx, int atlas_cell, std::string_view caption) {
    StatusFont font(ctx);
    // The 16-point icon and 2 points above and below fill the 20-point row exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, 2.0f});
    Response r = atlas_icon_button(ctx, atlas_cell, caption, false);
    ImGui::PopStyleVar();
    return r;
}

void status_hover(UiContext& ctx, const Response& r, std::string_view hover) {
    if (hover.empty()) return;
    if (r.hovered) {
        // A long text (a rebuild's errors one after another) wraps inside the window rather than
        // running past its edge on one line.
        ImGui::BeginTooltip();
        // Wraps at 40 font sizes or 80% of the display width, whichever is less: at font size 11
        // that is 440, but 400 on a display 500 wide.
        ImGui::PushTextWrapPos(std::min(ImGui::GetFontSize() * 40.0f, ImGui::GetIO().DisplaySize.x * 0.8f));
        ImGui::TextUnformatted(hover.data(), hover.data() + hover.size());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    // The description is set whether or not the pointer is over the item, and only if
    // accessibility is active and the item has a node.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->description = std::string(hover);
}

Response status_label(UiContext& ctx, std::string_view text, Color32 colour, std::string_view hover) {
    // Both themes get the entry, so a theme switch still finds it; without it Style::text_font
    // would fall back to the body font. try_emplace leaves an existing entry alone.
    for (Style* style : {&ctx.dark_style(), &ctx.light_style()})
        style->text_styles.try_emplace(std::string(kStatusStyle),
                                       FontRequest{kStatusTextSize, FontFamily::proportional()});
    ImGui::PushStyleColor(ImGuiCol_Text, im(colour));
    Response r = label(ctx, text, kStatusStyle);
    ImGui::PopStyleColor();
    status_hover(ctx, r, hover);
    return r;
}

Response status_button(UiContext& ctx, std::string_view caption, Color32 colour, bool outline, std::string_view hover,
                       bool enabled) {
    StatusFont font(ctx);
    ImGui::PushStyleColor(ImGuiCol_Text, im(colour));
    ImGui::PushStyleColor(ImGuiCol_Border, im(colour));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, outline ? 1.0f : 0.0f);
    Response r = small_button(ctx, caption, enabled);
    ImGui::PopStyleVar();
    // Both colours are popped before the hover text is drawn, so the tooltip does not take on the
    // button's colour.
    ImGui::PopStyleColor(2);
    status_hover(ctx, r, hover);
    return r;
}

}  // namespace cad::ui
