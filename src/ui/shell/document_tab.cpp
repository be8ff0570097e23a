/*
 * Lays out, paints and hit-tests a row of document tabs, and turns the clicks of a frame into at
 * most one switch or close action, which is returned and not applied here. document_tabs walks the
 * entries from left to right: it places two invisible buttons per tab, paints the tab from their
 * rectangles and hover state, then records and describes both for assistive tools. Sizes come from
 * the small geometry functions, so painting and clicking use the same close square. Between frames
 * just the last active index is kept, in the toolkit's window storage, to decide when to scroll.
 */
#include "ui/shell/document_tab.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "ui/kit/access_descriptions.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_command.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

namespace {

// The palette entries the tabs use.
constexpr std::size_t kSurfaceEntry = 2;
constexpr std::size_t kStrongTextEntry = 6;
constexpr std::size_t kNormalTextEntry = 7;
constexpr std::size_t kAccentEntry = 8;
constexpr std::size_t kHoverEntry = 10;

// These offsets and document_tab_width depend on each other. With a text 48 points wide the tab is
// 100 wide: icon from 8 to 21, text from 26 to 74, close square from 79 to 92. Changing one offset
// without the width makes the parts overlap or leaves the spacing uneven.
constexpr float kIconLeft = 8.0f;
constexpr float kTabIconSize = 13.0f;
constexpr float kTextLeft = 26.0f;
constexpr float kCloseCentreFromRight = 14.5f;
constexpr float kCrossHalfSize = 3.25f;
constexpr float kCrossWidth = 1.2f;
constexpr float kAccentHeight = 2.0f;

// A tab shows the icon of the command that creates a document of its kind, so no separate icon
// table is needed here.
CommandKind kind_command(DocumentTabKind kind) {
    switch (kind) {
        case DocumentTabKind::Part: return CommandKind::NewPart;
        case DocumentTabKind::Assembly: return CommandKind::NewAssembly;
        case DocumentTabKind::Drawing: return CommandKind::NewDrawing;
    }
    // Reached when the kind holds a value outside the three enumerators; such a tab gets the part
    // icon.
    return CommandKind::NewPart;
}

// Puts the hover text on the widget's node too, where assistive tools and tests read it.
void describe_with_hover(UiContext& ctx, const Response& r, const WidgetDescription& d, const std::string& hover) {
    // The node has to be described before the lookup below, which finds it by the same id.
    describe_widget(ctx, r, [&] { return d; });
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->description = hover;
        // Offers the Click that document_tabs later takes as a request for this id.
        n->add_action(AccessAction::Click);
    }
}

}  // namespace

TabPalette tab_palette(const TreePalette& p) {
    // Filled by position in the field order of TabPalette, which differs from the order of the
    // palette indices.
    return {p[kSurfaceEntry], p[kHoverEntry], p[kStrongTextEntry], p[kNormalTextEntry], p[kAccentEntry]};
}

std::string document_tab_text(const DocumentTabEntry& entry) { return entry.dirty ? entry.name + " *" : entry.name; }

float document_tab_width(float text_width) { return text_width + 18.0f + 5.0f + 13.0f + 16.0f; }

std::string document_tab_hover_text(const DocumentTabEntry& entry) {
    if (entry.path) return entry.path->string();
    return fmt::format("{} (not saved yet)", entry.name);
}

std::string document_tab_close_hover_text(const DocumentTabEntry& entry) {
    // Uses the label, not the name, so two tabs with the same name still get different close
    // texts.
    return fmt::format("Close {}", entry.label);
}

Rect document_tab_close_rect(const Rect& tab) {
    const Pos2 centre{tab.max.x - kCloseCentreFromRight, tab.center().y};
    const float half = kDocumentTabCloseSize * 0.5f;
    return Rect{{centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}};
}

std::optional<TabAction> tab_action(const TabClicks& clicks, std::size_t index) {
    // The close button lies on the tab: its click is never also a switch.
    if (clicks.close_clicked || clicks.middle_clicked) return TabAction{TabAction::Kind::Close, index};
    if (clicks.tab_clicked) return TabAction{TabAction::Kind::Switch, index};
    return std::nullopt;
}

void paint_document_tab(UiContext& ctx, Painter& painter, const Rect& tab, const DocumentTabEntry& entry,
                        const TabPalette& palette, bool tab_hovered, bool close_hovered) {
    // Being active wins over being hovered. The accent strip is painted after the fill because it
    // lies on the fill's top two points.
    if (entry.active) {
        painter.rect_filled(tab, 0.0f, kCornerNone, palette.active_fill);
        painter.rect_filled(Rect{tab.min, {tab.max.x, tab.min.y + kAccentHeight}}, 0.0f, kCornerNone, palette.accent);
    } else if (tab_hovered) {
        painter.rect_filled(tab, 0.0f, kCornerNone, palette.hovered_fill);
    }
    const Color32 text = entry.active || tab_hovered ? palette.strong_text : palette.normal_text;
    const float cy = tab.center().y;
    const Rect icon =
        Rect::from_min_size({tab.min.x + kIconLeft, cy - kTabIconSize * 0.5f}, {kTabIconSize, kTabIconSize});
    paint_command_icon(ctx, painter, icon, command_icon_id(AppCommand(kind_command(entry.kind))), text);
    painter.text({tab.min.x + kTextLeft, cy}, TextAlign::LeftCenter, document_tab_text(entry),
                 FontRequest{kDocumentTabTextSize, FontFamily::proportional()}, text);
    // The centre is taken from the clickable square, so the cross stays in the middle of what can
    // be pressed.
    const Pos2 c = document_tab_close_rect(tab).center();
    const Stroke cross{kCrossWidth, close_hovered ? palette.strong_text : text};
    const float h = kCrossHalfSize;
    painter.line({c.x - h, c.y - h}, {c.x + h, c.y + h}, cross);
    painter.line({c.x - h, c.y + h}, {c.x + h, c.y - h}, cross);
}

std::optional<TabAction> document_tabs(UiContext& ctx, std::span<const DocumentTabEntry> entries,
                                       const TreePalette& tree) {
    const TabPalette palette = tab_palette(tree);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    float x = origin.x;
    std::optional<TabAction> action;
    // The invisible buttons answer to the primary button only, so the middle click is read once
    // for the frame and given to the tab under the pointer further down.
    const bool middle_clicked = ctx.input().button(PointerButton::Middle).clicked;
    std::optional<std::pair<std::size_t, Rect>> active;

    for (const DocumentTabEntry& entry : entries) {
        const std::string text = document_tab_text(entry);
        const float width = document_tab_width(ctx_text_width(ctx, text, kDocumentTabTextSize));

        // The tab first, open to the close button that lies on it: a press there makes the close
        // button the active item, so its release never reaches the tab.
        ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
        ImGui::PushID("document tab");
        // The ids are built from the document's index, not its text: equal names do not collide,
        // and a tab keeps its id when the unsaved mark appears.
        ImGui::PushID(static_cast<int>(entry.index));
        const bool tab_pressed = ImGui::InvisibleButton("##tab", ImVec2(width, kDocumentTabHeight));
        // Applies to the item submitted last, so it must directly follow the tab's button.
        ImGui::SetItemAllowOverlap();
        ImGui::PopID();
        ImGui::PopID();
        Response tab = last_item_response(ctx, true);
        // A request from an assistive tool counts the same as a press.
        tab.clicked = tab_pressed || ctx.access().take_request(tab.id, AccessAction::Click);

        const Rect close_rect = document_tab_close_rect(tab.rect);
        ImGui::SetCursorScreenPos(ImVec2(close_rect.min.x, close_rect.min.y));
        ImGui::PushID("close document tab");
        ImGui::PushID(static_cast<int>(entry.index));
        const bool close_pressed =
            ImGui::InvisibleButton("##close", ImVec2(kDocumentTabCloseSize, kDocumentTabCloseSize));
        ImGui::PopID();
        ImGui::PopID();
        Response close = last_item_response(ctx, true);
        close.clicked = close_pressed || ctx.access().take_request(close.id, AccessAction::Click);

        // Over the close button the pointer is still over its tab.
        const bool tab_hovered = tab.hovered || close.hovered;
        // A tab scrolled out of sight skips just its painting; its buttons, records and
        // descriptions are still made.
        if (ImGui::IsRectVisible(ImVec2(tab.rect.min.x, tab.rect.min.y), ImVec2(tab.rect.max.x, tab.rect.max.y))) {
            DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
            paint_document_tab(ctx, painter, tab.rect, entry, palette, tab_hovered, close.hovered);
        }

        const std::string hover = document_tab_hover_text(entry);
        const std::string close_hover = document_tab_close_hover_text(entry);
        if (close.hovered) {
            show_hover_text(close_hover);
        } else if (tab.hovered) {
            show_hover_text(hover);
        }
        record_drawn_widget(ctx, tab.id, tab.rect);
        record_drawn_widget(ctx, close.id, close.rect);
        describe_with_hover(ctx, tab, describe_document_tab(entry.label, entry.active), hover);
        describe_with_hover(ctx, close, describe_document_tab_close(entry.label), close_hover);

        if (entry.active) active = {entry.index, tab.rect};
        // The middle click uses the combined hover, so it also closes the tab when the pointer is
        // over the cross.
        const TabClicks clicks{close.clicked, tab_hovered && middle_clicked, tab.clicked};
        if (auto a = tab_action(clicks, entry.index)) action = a;
        x += width + kDocumentTabGap;
    }

    // The row's extent, so that the window knows what it holds.
    ImGui::SetCursorScreenPos(origin);
    // Each tab adds a gap after itself, so the last one is taken off: widths 100 and 80 give 182 -
    // 1 = 181. With no entries the result would be -1, hence the lower limit of zero.
    ImGui::Dummy(ImVec2(std::max(0.0f, x - origin.x - kDocumentTabGap), kDocumentTabHeight));

    // A tab that has just become active is scrolled into view: the document just opened or
    // switched to is never one the strip hides.
    ImGuiStorage* seen = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID("active document tab");
    // The default of -1 matches no index, so the first frame with an active tab counts as a
    // change. Later frames with the same index do not scroll, which leaves the user's own
    // scrolling alone.
    if (active && seen->GetInt(key, -1) != static_cast<int>(active->first)) {
        seen->SetInt(key, static_cast<int>(active->first));
        const float left = ImGui::GetWindowPos().x;
        const float right = left + ImGui::GetWindowWidth();
        // Positions are relative to the window's left edge; ratio 1 aligns the tab's right end
        // with the right side, ratio 0 its left end with the left side. If both ends stick out,
        // the second call replaces the first and the start of the tab is shown.
        if (active->second.max.x > right) ImGui::SetScrollFromPosX(active->second.max.x - left, 1.0f);
        if (active->second.min.x < left) ImGui::SetScrollFromPosX(active->second.min.x - left, 0.0f);
    }
    return action;
}

}  // namespace cad::ui
