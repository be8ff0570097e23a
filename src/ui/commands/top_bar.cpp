// The top bar's body, its quick command buttons and its "More" menu.
#include "ui/commands/top_bar.h"

#include <imgui.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_search.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// Each hover text does three jobs in quick_button: tooltip, accessible name and ImGui ID seed. Two
// buttons drawn in one window must therefore not share a text, or their IDs would collide.
constexpr std::array<QuickCommand, 3> kDocumentGroup{{
    {"New document: choose Part, Assembly, or Drawing", K::NewDocument},
    {"Open a CAD document", K::Open},
    {"Save the current document", K::Save},
}};
constexpr std::array<QuickCommand, 2> kHistoryGroup{{
    {"Undo the last document change", K::Undo},
    {"Redo the last undone document change", K::Redo},
}};
constexpr std::array<QuickCommand, 3> kActionsGroup{{
    {"Rebuild the document", K::Rebuild},
    {"Document Properties \u2014 units, material and document details", K::DocumentProperties},
    {"Open CAD options", K::Options},
}};
// The entries are spans over the arrays above, which live for the whole program. The order is also
// the folding order: the last group is the first to move into the "More" menu.
constexpr std::array<QuickCommandGroup, 3> kGroups{{
    {"Document", kDocumentGroup},
    {"Edit History", kHistoryGroup},
    {"Document Actions", kActionsGroup},
}};

constexpr float kReservedRight = 236.0f;  // the search field and the title
constexpr float kButtonStep = 32.0f;
constexpr float kGroupGap = 14.0f;
constexpr float kMoreRoom = 56.0f + 14.0f;
constexpr float kButton = 28.0f;
constexpr float kIcon = 22.0f;
constexpr float kTitleSize = 12.5f;
constexpr float kSearchFieldWidth = 220.0f;

// The channels are already multiplied by alpha, so with an alpha of 173 no channel of
// icon_unavailable may exceed 173.
constexpr QuickButtonColors kLight{
    .panel = {226, 230, 235, 255},
    .pressed_fill = {219, 211, 241, 255},
    .pressed_outline = {91, 31, 209, 255},
    .hover_fill = {235, 234, 245, 255},
    .hover_outline = {142, 106, 224, 255},
    .icon = {17, 20, 25, 255},
    .icon_accent = {91, 31, 209, 255},
    .icon_unavailable = {58, 64, 73, 173},
};
constexpr QuickButtonColors kDark{
    .panel = {14, 17, 22, 255},
    .pressed_fill = {46, 31, 102, 255},
    .pressed_outline = {169, 139, 255, 255},
    .hover_fill = {42, 42, 62, 255},
    .hover_outline = {192, 169, 255, 255},
    .icon = {230, 233, 238, 255},
    .icon_accent = {169, 139, 255, 255},
    .icon_unavailable = {100, 106, 116, 173},
};

std::vector<std::size_t> group_button_counts(std::span<const QuickCommandGroup> groups) {
    std::vector<std::size_t> counts;
    counts.reserve(groups.size());
    for (const QuickCommandGroup& group : groups) counts.push_back(group.entries.size());
    return counts;
}

// ImGui supplies only the hit area here; the look is painted by hand from the theme's colours. A
// click is not executed but written to `pending`, and a button that is not clicked leaves
// `pending` as it was.
void quick_button(UiContext& ctx, const AppState& app, const QuickCommand& entry, PendingCommand& pending) {
    const bool available = is_command_available(app, entry.command);
    const QuickButtonColors& colors = quick_button_colors(app.theme == ThemeMode::dark);

    // The begin and end pointers are passed because a string_view need not end in a null. The text
    // has to be in the ID because every button uses the same "##quick" label.
    ImGui::PushID(entry.hover.data(), entry.hover.data() + entry.hover.size());
    // Computed under the same ID stack as the button below, so it equals that button's ID before
    // the button exists. SetKeyboardFocusHere applies to the next item, so the focus request must
    // be handled first.
    const ImGuiID id = ImGui::GetID("##quick");
    if (ctx.access().take_request(id, AccessAction::Focus)) ImGui::SetKeyboardFocusHere();
    const bool pressed = ImGui::InvisibleButton("##quick", ImVec2(kButton, kButton));
    ImGui::PopID();
    Response r = last_item_response(ctx, available);
    // The click request is asked for outside the availability test, so the call also happens for a
    // greyed button; the next line then ignores its result.
    const bool requested = ctx.access().take_request(r.id, AccessAction::Click);
    r.clicked = available && (pressed || requested);

    // Only the painting is skipped for a clipped button. Its widget record, description and click
    // handling below still run.
    if (ImGui::IsRectVisible(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y))) {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        // Pressed is tested before hovered because a button held under the pointer is normally
        // both, and the hover look would otherwise win.
        if (available && ImGui::IsItemActive()) {
            painter.rect_filled(r.rect, 2.0f, kCornerAll, colors.pressed_fill);
            painter.rect_stroke(r.rect, 2.0f, kCornerAll, Stroke{1.0f, colors.pressed_outline});
        } else if (available && r.hovered) {
            painter.rect_filled(r.rect, 2.0f, kCornerAll, colors.hover_fill);
            painter.rect_stroke(r.rect, 2.0f, kCornerAll, Stroke{1.0f, colors.hover_outline});
        }
        const Pos2 c = r.rect.center();
        const Rect icon = Rect::from_min_size({c.x - kIcon * 0.5f, c.y - kIcon * 0.5f}, {kIcon, kIcon});
        const IconStyle style = available
                                    ? IconStyle{colors.icon, colors.icon_accent, 2.0f, std::nullopt}
                                    : IconStyle{colors.icon_unavailable, colors.icon_unavailable, 2.0f, std::nullopt};
        paint_vector_icon(ctx, painter, icon, command_icon_vector(command_icon_id(entry.command)), style);
    }

    // The tooltip of a greyed button gives the reason instead of the action. The accessible name
    // below stays the action's text, and the reason goes into the node's description.
    const std::string_view hover = available ? entry.hover : quick_unavailable_reason(entry.command);
    if (r.hovered) show_hover_text(hover);

    record_drawn_widget(ctx, r.id, r.rect);
    describe_widget(ctx, r, [&] {
        WidgetDescription d;
        d.role = WidgetKind::Button;
        d.enabled = available;
        d.name = std::string(entry.hover);
        return d;
    });
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->add_action(AccessAction::Click);
        n->add_action(AccessAction::Focus);
        if (!available) n->description = std::string(hover);
    }
    if (r.clicked) pending = entry.command;
}

// The document title at the right edge: dimmed, cut with an ellipsis when it does not fit, shown
// whole on hover when cut.
void title_label(UiContext& ctx, std::string_view title, float right, float room) {
    // The room turns negative when the search field sits directly against the buttons; the title
    // is then left out altogether.
    if (room <= 0.0f || title.empty()) return;
    const FontRequest font{kTitleSize, FontFamily::proportional()};
    std::string shown(title);
    const bool cut = ctx_text_width(ctx, shown, kTitleSize) > room;
    if (cut) {
        const std::string ellipsis = "\u2026";
        // The ellipsis is measured along with the text because it has to fit too. If no text fits
        // beside it, the ellipsis is shown alone.
        while (!shown.empty() && ctx_text_width(ctx, shown + ellipsis, kTitleSize) > room) {
            // Whole UTF-8 characters only.
            do {
                shown.pop_back();
            } while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0u) == 0x80u);
            if (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0x80u) != 0) shown.pop_back();
        }
        shown += ellipsis;
    }
    // Measured again because the text may have been shortened; the real width is what makes the
    // title end exactly at `right`.
    const float width = ctx_text_width(ctx, shown, kTitleSize);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(right - width, ImGui::GetCursorScreenPos().y));
    ImGui::PushID("##title");
    ImGui::Dummy(ImVec2(width, kButton));
    ImGui::PopID();
    Response r = last_item_response(ctx, true);
    DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
    const ImVec4 weak = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    // ImGui's style colours are floats from 0 to 1 with straight alpha, so they are scaled to
    // bytes and converted by from_straight.
    const Color32 color =
        Color32::from_straight(static_cast<std::uint8_t>(weak.x * 255.0f), static_cast<std::uint8_t>(weak.y * 255.0f),
                               static_cast<std::uint8_t>(weak.z * 255.0f), static_cast<std::uint8_t>(weak.w * 255.0f));
    painter.text({r.rect.min.x, r.rect.center().y}, TextAlign::LeftCenter, shown, font, color);
    if (cut && r.hovered) show_hover_text(title);
    if (ctx.access().active()) {
        AccessNode& n = ctx.access().node(r.id, current_window_id());
        n.role = AccessRole::Label;
        // The accessible label carries the whole title even when the drawn one is cut.
        n.label = std::string(title);
        n.bounds = AccessBounds::from(r.rect);
    }
}

}  // namespace

std::span<const QuickCommandGroup> quick_command_groups() { return kGroups; }

std::string_view quick_unavailable_reason(const AppCommand& command) {
    switch (command.kind) {
        case K::Undo: return "Nothing to undo yet";
        case K::Redo: return "Nothing to redo yet";
        case K::Rebuild: return "Already rebuilding";
        default: return "Not available right now";
    }
}

// For the bar's counts 3, 2 and 3 the widths are 96, 64 + 14 = 78 and 96 + 14 = 110, together 284.
// From a width of 284 + 236 = 520 all three groups show. At 519 the room is 283, less 70 for
// "More" is 213, so two groups (174) fit. Below 402 none does.
std::size_t quick_groups_that_fit(std::span<const std::size_t> button_counts, float width) {
    if (button_counts.empty()) return 0;
    std::vector<float> widths;
    widths.reserve(button_counts.size());
    for (std::size_t i = 0; i < button_counts.size(); ++i) {
        widths.push_back(kButtonStep * static_cast<float>(button_counts[i]) + (i > 0 ? kGroupGap : 0.0f));
    }
    float room = std::max(width - kReservedRight, 0.0f);
    if (room >= std::accumulate(widths.begin(), widths.end(), 0.0f)) return widths.size();
    // Room for "More" is taken off only after the full set has failed to fit, so the menu never
    // costs space when it isn't needed.
    room = std::max(room - kMoreRoom, 0.0f);
    std::size_t shown = 0;
    float used = 0.0f;
    while (shown < widths.size() && used + widths[shown] <= room) used += widths[shown++];
    // Counting stops at the first group that is too wide, even if a later one is narrower, so the
    // menu can simply continue from this index.
    return shown;
}

const QuickButtonColors& quick_button_colors(bool dark) { return dark ? kDark : kLight; }

namespace {

// A group's buttons, left to right: 28 x 28 each, greyed with its reason while unavailable.
void quick_command_buttons(UiContext& ctx, const AppState& app, std::span<const QuickCommand> entries,
                           PendingCommand& pending) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // No SameLine follows the last button; the caller decides what comes next on the row.
        if (i > 0) ImGui::SameLine();
        quick_button(ctx, app, entries[i], pending);
    }
}

// The body of the bar's "More" menu: the groups from `shown` on, each titled.
void top_bar_more_menu(UiContext& ctx, std::size_t shown, const AppState& app, PendingCommand& pending) {
    const std::span<const QuickCommandGroup> groups = quick_command_groups();
    // Starts at the index where the bar stopped, so each group appears either in the bar or in the
    // menu, not in both.
    for (std::size_t g = shown; g < groups.size(); ++g) {
        if (g > shown) ImGui::Separator();
        weak_label(ctx, groups[g].title, false);
        quick_command_buttons(ctx, app, groups[g].entries, pending);
    }
}

}  // namespace

void top_bar(UiContext& ctx, AppState& app, const MenuLists& lists, PendingCommand& pending, std::string_view title) {
    // These three pushes are matched by PopStyleVar(3) at the end; adding or removing one means
    // changing that count, and an early return between them would unbalance the style stack.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 2.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, ImGui::GetStyle().ItemSpacing.y));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 2.0f);

    menu_bar(ctx, app, lists, pending);
    ImGui::Separator();

    const std::span<const QuickCommandGroup> groups = quick_command_groups();
    const std::vector<std::size_t> counts = group_button_counts(groups);
    // Taken before any quick button is placed, while cursor plus remaining width still gives the
    // right edge of the row.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    const std::size_t shown = quick_groups_that_fit(counts, ImGui::GetContentRegionAvail().x);
    for (std::size_t g = 0; g < shown; ++g) {
        if (g > 0) ImGui::Separator();
        quick_command_buttons(ctx, app, groups[g].entries, pending);
        ImGui::SameLine();
    }
    if (shown < groups.size()) {
        if (shown > 0) ImGui::Separator();
        if (begin_menu(ctx, "More")) {
            top_bar_more_menu(ctx, shown, app, pending);
            end_menu();
        }
    }

    // The search field touches the right edge and the title stands to its left.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float left = ImGui::GetItemRectMax().x + spacing;
    // With `right` at 1000 and `left` at 600 the field starts at 780, and the title gets 780 - 4 -
    // 600 = 176 points. With `left` at 850 the field starts there instead, and the title's room is
    // -4, so it is not drawn.
    const float search_left = std::max(left, right - kSearchFieldWidth);
    // Read before title_label, whose Dummy would become the last item and change what
    // GetItemRectMin returns.
    const float row_top = ImGui::GetItemRectMin().y;
    title_label(ctx, title, search_left - spacing, search_left - spacing - left);
    ImGui::SameLine();
    // Positioned absolutely, so the field lands in the same place whether or not a title was
    // drawn.
    ImGui::SetCursorScreenPos(ImVec2(search_left, row_top));
    command_search_field(ctx, app, pending);

    ImGui::PopStyleVar(3);
}

}  // namespace cad::ui
