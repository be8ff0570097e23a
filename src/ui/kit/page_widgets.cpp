/*
 * Draws the controls of the feature pages and reports in the same frame what the user did with
 * them. The number fields write into the caller's variable and return whether it changed, while
 * the selection frame, the selection box and the choice list return requests or an index and leave
 * the caller's entries alone. Both framed widgets draw their content in a callback that fills
 * local results by reference, which are read once the frame call has returned. Ids are built from
 * labels and titles, so two widgets of one kind with the same title in one ID scope would collide.
 */
#include "ui/kit/page_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "ui/kit/access_descriptions.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/theme_visuals.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widget_records.h"

namespace cad::ui {

namespace {

// Upper limit handed to length_field's unit field; it is in millimetres whatever unit the field
// displays.
constexpr double kMaxLengthMm = 1'000'000.0;

}  // namespace

// Scans the inbox for the first SetValue request aimed at this widget, converts it if it can, and
// only then takes it from the table.
std::optional<double> take_set_value_number(UiContext& ctx, WidgetId id) {
    AccessTable& table = ctx.access();
    std::optional<double> number;
    for (const AccessRequest& r : table.inbox()) {
        if (r.target != id || r.action != AccessAction::SetValue) continue;
        if (const double* d = std::get_if<double>(&r.data)) number = *d;
        else if (const std::string* text = std::get_if<std::string>(&r.data)) {
            double read = 0;
            const char* end = text->data() + text->size();
            // Both tests are needed, because from_chars stops at the first character it cannot
            // use: "12.5" reads as 12.5, but "12 mm" succeeds with ptr short of the end and so
            // gives no number. Leading spaces and a plus sign fail too.
            if (auto [ptr, ec] = std::from_chars(text->data(), end, read); ec == std::errc() && ptr == end)
                number = read;
        }
        // The first match settles the result, even when its data held no readable number.
        break;
    }
    // Taken after the loop, so the inbox is not changed while it is being walked, and also when
    // the text did not read, so that an unusable request does not stay behind.
    table.take_request(id, AccessAction::SetValue);
    return number;
}

// ---- number fields ------------------------------------------------------------------------------

namespace {

// The label, then the field named by it for assistive tools.
void label_field(UiContext& ctx, const Response& named, const Response& field) {
    // The node is looked up by the field's id, so the field must be drawn before this runs; with
    // the access table inactive, or no such node, nothing happens.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(field.id) : nullptr) {
        // The field's own name is switched off in favour of the link to the drawn label.
        n->has_label = false;
        n->labelled_by.push_back(named.id);
    }
}

}  // namespace

// The label text is also the field's id: the toolkit hashes what follows "##" but does not show
// it, so the text appears once, in front of the field.
bool count_field(UiContext& ctx, std::string_view label_text, std::uint32_t& value) {
    const std::string owned(label_text);
    const Response named = label(ctx, owned);
    ImGui::SameLine();
    fit_next_field_to_row();
    // From 2: a pattern refuses fewer instances than the seed and one copy, and the field's stated
    // range is what its page takes.
    const Response r = count_text_field(
        ctx, fmt::format("##{}", owned), value,
        NumberFieldOptions{
            .quantity = TypedQuantity::Count, .lo = 2, .hi = 500, .name = label_text, .drag_speed = 0.25f});
    label_field(ctx, named, r);
    return r.changed;
}

bool length_field(UiContext& ctx, std::string_view label_text, double& length_mm, UnitSystem units,
                  OutOfRange outside) {
    const std::string owned(label_text);
    const Response named = label(ctx, owned);
    ImGui::SameLine();
    // The limits are in millimetres, like the stored value, while units and decimals concern the
    // text shown.
    UnitFieldOptions options{
        .units = units, .decimals = 4, .min_mm = 0.0, .max_mm = kMaxLengthMm, .outside = outside, .name = label_text};
    const Response r = unit_field(ctx, fmt::format("##{}", owned), length_mm, options);
    label_field(ctx, named, r);
    return r.changed;
}

bool angle_field(UiContext& ctx, std::string_view label_text, double& angle_deg) {
    const std::string owned(label_text);
    const Response named = label(ctx, owned);
    ImGui::SameLine();
    fit_next_field_to_row();
    const Response r =
        number_field(ctx, fmt::format("##{}", owned), angle_deg,
                     NumberFieldOptions{
                         .quantity = TypedQuantity::Angle, .lo = 0, .hi = 360, .name = label_text, .drag_speed = 1.0f});
    label_field(ctx, named, r);
    return r.changed;
}

// ---- the selection frame of a page command ------------------------------------------------------

FrameColors selection_frame_colors(bool dark, bool active) {
    // The note colour depends on the theme alone; being active changes the fill and the border.
    const Color32 note = dark ? Color32::opaque(0xF4, 0xA0, 0x97) : Color32::opaque(0xA3, 0x26, 0x1B);
    if (dark)
        return active ? FrameColors{Color32::opaque(0x4B, 0x2F, 0xA3), {1.5f, Color32::opaque(0xA9, 0x8B, 0xFF)}, note}
                      : FrameColors{Color32::opaque(0x20, 0x27, 0x33), {1.0f, Color32::opaque(0x6B, 0x72, 0x7E)}, note};
    return active ? FrameColors{Color32::opaque(0xC8, 0xB9, 0xEC), {1.5f, Color32::opaque(0x5B, 0x1F, 0xD1)}, note}
                  : FrameColors{Color32::opaque(0xFF, 0xFF, 0xFF), {1.0f, Color32::opaque(0x73, 0x7B, 0x89)}, note};
}

std::string_view selection_frame_title_hover(bool active) {
    return active ? "Active: picks in the graphics area fill this box" : "Click to make this the active selection box";
}

// Clicking the title is what asks for activation here, whereas pm_selection_box_widget accepts a
// click on its whole frame.
SelectionFrameResult pm_selection_frame(UiContext& ctx, std::string_view title, std::string_view prompt, bool active,
                                        std::span<const ListEntry> entries, bool reorderable) {
    SelectionFrameResult result;
    const FrameColors colors = selection_frame_colors(is_dark_style(ctx), active);
    selection_box_frame(ctx, colors.fill, colors.border, fmt::format("pm_selection_frame{}", title), [&] {
        const Response heading = selectable(ctx, title, false);
        widget_hover_text(ctx, heading, std::string(selection_frame_title_hover(active)));
        result.activate = heading.clicked;
        if (entries.empty()) {
            // The prompt wraps inside the frame: the side panel is too narrow for most on one line.
            wrapped_label(ctx, prompt);
            return;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ListRowContext row{entries[i], i, entries.size(), title, reorderable, colors.note};
            // The index counts entries as they were passed in, so a move or removal belongs after
            // this call. The remaining rows are still drawn, and should two rows report in one
            // frame, the later one is kept.
            if (auto action = selection_list_row(ctx, row)) result.action = action;
        }
    });
    return result;
}

// ---- the selection box of a feature page --------------------------------------------------------

FrameColors selection_box_colors(bool dark, bool active) {
    // The active fills and all border colours equal those of selection_frame_colors, written in
    // decimal; the inactive fills, the active border width and the note colour differ. A change of
    // shade may be wanted in both tables.
    const Color32 note = warning_text_color(dark);
    if (dark)
        return active ? FrameColors{Color32::opaque(75, 47, 163), {2.0f, Color32::opaque(169, 139, 255)}, note}
                      : FrameColors{Color32::opaque(22, 27, 35), {1.0f, Color32::opaque(107, 114, 126)}, note};
    return active ? FrameColors{Color32::opaque(200, 185, 236), {2.0f, Color32::opaque(91, 31, 209)}, note}
                  : FrameColors{Color32::opaque(240, 243, 246), {1.0f, Color32::opaque(115, 123, 137)}, note};
}

SelectionBoxRequests pm_selection_box_widget(UiContext& ctx, std::string_view title, std::string_view prompt,
                                             bool active, std::span<const SelectionBoxItem> items) {
    SelectionBoxRequests requests;
    // Carries the title in and the requests out: the clear button and the list are handed this
    // object, and its remove and clear fields are copied to the result at the end.
    SelectionBoxData data;
    data.title = std::string(title);
    const FrameColors colors = selection_box_colors(is_dark_style(ctx), active);
    const std::string identity = fmt::format("pm_selection_box{}", title);
    // Computed outside the callback, in the same ID scope in which the frame is submitted as an
    // item below. The click, the drawn-widget record and the access node all use this one id.
    const WidgetId id = ImGui::GetID(identity.c_str());
    const Rect frame = selection_box_frame(ctx, colors.fill, colors.border, identity, [&] {
        ImGui::TextUnformatted(data.title.c_str());
        if (!items.empty()) {
            ImGui::SameLine();
            selection_box_clear_button(ctx, data);
        }
        selection_box_list(ctx, items, data, prompt);
    });
    // The frame is an item of the toolkit's own, so that a click on it is the toolkit's click on
    // it, as on any button; the buttons inside were submitted first and keep the pointer they are
    // under.
    const ImRect bb(ImVec2(frame.min.x, frame.min.y), ImVec2(frame.max.x, frame.max.y));
    bool pressed = false;
    // ItemAdd returns false for a box that is clipped away, which then gets no pointer handling;
    // an accessibility click is still honoured below.
    if (ImGui::ItemAdd(bb, id)) {
        bool hovered = false, held = false;
        pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    }
    requests.activate = pressed || ctx.access().take_request(id, AccessAction::Click);
    record_drawn_widget(ctx, id, frame);
    if (ctx.access().active()) {
        const WidgetDescription d = describe_selection_box(title, items.size(), true);
        AccessNode& n = ctx.access().node(id, current_window_id());
        n.role = access_role_of(d.role);
        n.label = *d.name;
        n.value = d.current_value;
        n.bounds = AccessBounds::from(frame);
        n.add_action(AccessAction::Click);
        // For assistive tools, "selected" means that this box is the active one, not that it holds
        // entries.
        n.selected = active;
    }
    requests.remove = data.remove_request;
    requests.clear = data.clear_requested;
    return requests;
}

// ---- choices ------------------------------------------------------------------------------------

std::optional<std::size_t> pm_choice_list(UiContext& ctx, std::string_view title, std::span<const std::string> items) {
    if (items.empty()) return std::nullopt;
    std::optional<std::size_t> chosen;
    // Scopes the button ids to this list, so that equal choices under two different titles stay
    // separate. Every path from here must reach PopID, which is why the loop uses continue and not
    // return.
    ImGui::PushID(std::string(title).c_str());
    label(ctx, title);
    // The row wraps where the next button would pass the panel's edge: a long candidate list in a
    // narrow panel would otherwise run on under the graphics area beside it.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The content region is relative to the window, so the window position is added to get the
    // screen coordinate that item rectangles use.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            const float width = ImGui::CalcTextSize(items[i].c_str(), nullptr, true).x + 2 * style.FramePadding.x;
            // Adds up where the next button would end. If the last one ends at 200, with spacing
            // 8, text 50 and padding 4 a side, the new one ends at 200 + 8 + 58 = 266 and stays on
            // the row when right is 300, but starts a new row when right is 250.
            if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
        }
        // A candidate wider than the whole row shows what fits, with "…"; it keeps its full text as
        // its name and hover text, rather than running past the panel's edge.
        const float room = right - ImGui::GetCursorScreenPos().x - 2 * style.FramePadding.x;
        // A button kept on the row has already been found to fit, so shortening concerns one that
        // starts a row.
        if (ImGui::CalcTextSize(items[i].c_str(), nullptr, true).x > room) {
            // The floor of 1 keeps the width positive when the panel is narrower than the button's
            // padding.
            const std::string shown = fitted_text(items[i], std::max(room, 1.0f));
            // Two long candidates can shorten to the same text; the index after "##" keeps their
            // ids apart.
            const Response r = button(ctx, fmt::format("{}##choice{}", shown, i));
            if (AccessNode* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->label = items[i];
            if (r.hovered) show_hover_text(items[i]);
            if (r.clicked) chosen = i;
            continue;
        }
        if (button(ctx, items[i]).clicked) chosen = i;
    }
    ImGui::PopID();
    return chosen;
}

}  // namespace cad::ui
