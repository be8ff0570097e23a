// The menu widgets: rows drawn by the toolkit's menu items with the program's icons painted into
// the room reserved before their labels, menu titles as the toolkit's menus, and each one's
// accessibility node.
#include "ui/kit/menu_items.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

namespace {

constexpr float kRowIcon = 16.0f;

// Registers the node of the item just added and honours nothing else; the callers handle the
// click requests, which differ between rows and menu titles.
AccessNode* menu_node(UiContext& ctx, const Response& r, AccessRole role, std::string_view label) {
    record_drawn_widget(ctx, r.id, r.rect);
    describe_widget(ctx, r, [&] {
        WidgetDescription d;
        d.role = WidgetKind::Button;
        d.enabled = r.enabled;
        d.name = std::string(label);
        return d;
    });
    AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr;
    if (n) {
        n->role = role;
        n->add_action(AccessAction::Click);
    }
    return n;
}

// Spaces as wide as the icon and a small gap, so that the toolkit lays the label out after it.
const char* icon_room() {
    static std::string room;
    static float font_size = 0.0f;
    if (font_size != ImGui::GetFontSize() || room.empty()) {
        font_size = ImGui::GetFontSize();
        const float space = std::max(ImGui::CalcTextSize(" ").x, 1.0f);
        room.assign(static_cast<std::size_t>(std::ceil((kRowIcon + 2.0f) / space)), ' ');
    }
    return room.c_str();
}

void paint_row_icon(UiContext& ctx, bool dark, Pos2 at, VectorIconId icon, bool enabled) {
    const IconPalette& palette = theme_palette(dark);
    const float line = ImGui::GetTextLineHeight();
    const Rect square = Rect::from_min_size({at.x, at.y + (line - kRowIcon) * 0.5f}, {kRowIcon, kRowIcon});
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    const IconStyle style = enabled ? IconStyle{palette.icon, palette.icon_accent, 2.0f, std::nullopt}
                                    : IconStyle{palette.text_disabled, palette.text_disabled, 2.0f, std::nullopt};
    paint_vector_icon(ctx, painter, square, icon, style);
}

void paint_row_symbol(UiContext& ctx, bool dark, Pos2 at, int cell, bool enabled) {
    const IconPalette& palette = theme_palette(dark);
    const float line = ImGui::GetTextLineHeight();
    const Rect square = Rect::from_min_size({at.x, at.y + (line - kRowIcon) * 0.5f}, {kRowIcon, kRowIcon});
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    paint_symbol_icon(ctx, painter, square, cell, dark ? 1 : 0,
                      enabled ? Color32::opaque(255, 255, 255) : palette.text_disabled);
}

// The toolkit row with room for an icon; the response carries the click of a request too.
Response icon_menu_item(UiContext& ctx, bool dark, const MenuRowLook& row, VectorIconId icon) {
    const std::string label(row.label);
    const std::string shortcut(row.shortcut.value_or(""));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::MenuItemEx(label.c_str(), icon_room(), shortcut.empty() ? nullptr : shortcut.c_str(),
                                           row.selected, row.enabled);
    Response r = last_item_response(ctx, row.enabled);
    const bool requested = ctx.access().take_request(r.id, AccessAction::Click);
    r.clicked = row.enabled && (pressed || requested);
    if (requested && r.clicked) ImGui::CloseCurrentPopup();
    if (row.symbol_cell >= 0) paint_row_symbol(ctx, dark, {at.x, at.y}, row.symbol_cell, row.enabled);
    else if (icon != kNoIcon) paint_row_icon(ctx, dark, {at.x, at.y}, icon, row.enabled);
    menu_node(ctx, r, AccessRole::MenuItem, row.label);
    if (!row.enabled && row.disabled_reason) {
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(*row.disabled_reason);
        // The test mode reads why a row is greyed from its node.
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr)
            n->description = std::string(*row.disabled_reason);
    }
    return r;
}

}  // namespace

bool menu_row_with_icon(UiContext& ctx, bool dark, const MenuRowLook& row) {
    return icon_menu_item(ctx, dark, row, command_icon_vector(row.icon)).clicked;
}

bool menu_icon_row(UiContext& ctx, bool dark, std::string_view label, VectorIconId icon) {
    return icon_menu_item(ctx, dark, MenuRowLook{label, std::nullopt, false, kNoVectorCommandIcon, true}, icon).clicked;
}

bool menu_radio(UiContext& ctx, std::string_view label, bool selected) {
    const std::string text(label);
    const bool pressed = ImGui::RadioButton(text.c_str(), selected);
    Response r = last_item_response(ctx, true);
    r.clicked = pressed || ctx.access().take_request(r.id, AccessAction::Click);
    if (AccessNode* n = menu_node(ctx, r, AccessRole::RadioButton, label)) n->selected = selected;
    return r.clicked && !selected;
}

void show_hover_text(std::string_view text) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

bool begin_menu(UiContext& ctx, std::string_view label) {
    const std::string text(label);
    const ImGuiID id = ImGui::GetCurrentWindow()->GetID(text.c_str());
    if (ctx.access().take_request(id, AccessAction::Click) && !ImGui::IsPopupOpen(id, ImGuiPopupFlags_None))
        ImGui::OpenPopupEx(id);
    const bool open = ImGui::BeginMenu(text.c_str());
    Response r;
    if (open) {
        // The popup is the current window now; the title is the item before it.
        const ImGuiLastItemData& d = GImGui->CurrentWindowStack.back().ParentLastItemDataBackup;
        r.id = d.ID;
        r.rect = {{d.Rect.Min.x, d.Rect.Min.y}, {d.Rect.Max.x, d.Rect.Max.y}};
        r.enabled = true;
        if (AccessNode* n = menu_node(ctx, r, AccessRole::MenuItem, label)) n->expanded = true;
    } else {
        r = last_item_response(ctx, true);
        if (AccessNode* n = menu_node(ctx, r, AccessRole::MenuItem, label)) n->expanded = false;
    }
    return open;
}

void end_menu() { ImGui::EndMenu(); }

float menu_row_width(UiContext& ctx, std::string_view label, std::optional<std::string_view> shortcut) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const FontSystem::Resolved button_font = ctx.text_style_font(kButtonStyle);
    float label_width = 0.0f;
    if (button_font.font) {
        label_width =
            button_font.font->CalcTextSizeA(button_font.size, FLT_MAX, 0.0f, label.data(), label.data() + label.size())
                .x;
    } else {
        label_width = ctx_text_width(ctx, label, ImGui::GetFontSize());
    }
    float width = label_width + style.ItemSpacing.x + 2.0f * style.FramePadding.x + 16.0f;
    if (shortcut) width += ctx_text_width(ctx, *shortcut, 11.0f) + style.ItemSpacing.x + 24.0f;
    return width;
}

void set_menu_min_width(float width) {
    // The popup sizes itself to its content; widening the content reach adds no row.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, window->DC.CursorPos.x + width);
}

}  // namespace cad::ui
