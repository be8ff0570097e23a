/*
 * Wraps the toolkit's immediate-mode items so that a call draws a control, returns its state as a
 * Response and enters it in the accessibility table. A control first answers requests waiting in
 * the table, then submits its item, reads it back with last_item_response and passes the result to
 * register_node. That order matters, because the toolkit gives requested focus to the next item
 * and remembers only the last one. The table is filled only while it is active, but the drawn
 * rectangle is recorded either way. The width helpers measure with the current font and style, to
 * break rows before a control is drawn.
 */
#include "ui/kit/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "ui/kit/text_lines.h"
#include "ui/kit/widget_records.h"

namespace cad::ui {

namespace {

Rect item_rect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {{a.x, a.y}, {b.x, b.y}};
}

void register_node(UiContext& ctx, const Response& r, AccessRole role, std::string_view label,
                   std::initializer_list<AccessAction> actions) {
    // Comes before the test for an active table, so the place of the widget is recorded even when
    // no node is wanted.
    record_drawn_widget(ctx, r.id, r.rect);
    if (!ctx.access().active()) return;
    AccessNode& n = ctx.access().node(r.id, current_window_id());
    n.role = role;
    n.label = std::string(visible_label(label));
    n.bounds = AccessBounds::from(r.rect);
    for (auto a : actions) n.add_action(a);
    n.disabled = !r.enabled;
    n.focused = r.has_focus;
}

// Has to be paired with end_enabled using the same flag, otherwise the toolkit's stack of disabled
// scopes is left unbalanced.
void begin_enabled(bool enabled) {
    if (!enabled) ImGui::BeginDisabled();
}
void end_enabled(bool enabled) {
    if (!enabled) ImGui::EndDisabled();
}

// Must run just before the widget is submitted, because the toolkit gives the focus to the next
// item.
void honour_focus_request(UiContext& ctx, WidgetId id) {
    if (ctx.access().take_request(id, AccessAction::Focus)) ImGui::SetKeyboardFocusHere();
}

}  // namespace

// Returns 0 when there is no toolkit context or no current window.
WidgetId current_window_id() {
    ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g || !g->CurrentWindow) return 0;
    return g->CurrentWindow->ID;
}

// Must directly follow the item it describes. Clicks come from the context's own pointer input and
// count only when the item is hovered and enabled; controls that can also be pressed by keyboard
// or by a table request correct r.clicked afterwards.
Response last_item_response(UiContext& ctx, bool enabled, bool keyboard_focus_is_active) {
    Response r;
    r.id = ImGui::GetItemID();
    r.rect = item_rect();
    r.enabled = enabled;
    r.hovered = ImGui::IsItemHovered();
    const auto& in = ctx.input().button(PointerButton::Primary);
    r.clicked = enabled && r.hovered && in.clicked;
    r.double_clicked = enabled && r.hovered && in.double_clicked;
    r.triple_clicked = enabled && r.hovered && in.triple_clicked;
    r.secondary_clicked = enabled && r.hovered && ctx.input().button(PointerButton::Secondary).clicked;
    // A text field has the keyboard while it is the active item, so it asks for that test. Other
    // controls use the toolkit's navigation focus.
    r.has_focus = keyboard_focus_is_active ? ImGui::IsItemActive() : ImGui::IsItemFocused();
    if (r.has_focus) ctx.note_focus(r.id);
    // Focus changes are found by comparing with the previous frame: focused now but not then is a
    // gain, the reverse is a loss.
    r.gained_focus = r.has_focus && !ctx.had_focus_last_frame(r.id);
    r.lost_focus = !r.has_focus && ctx.had_focus_last_frame(r.id);
    return r;
}

// Takes a function and an untyped state pointer so that the description is built only when it is
// used. The state has to be what that function expects, and is needed only during this call.
void describe_widget_impl(UiContext& ctx, const Response& r, WidgetDescription (*build)(const void*),
                          const void* state) {
    std::optional<AccessEventKind> kind;
    if (r.clicked) {
        kind = AccessEventKind::Click;
    } else if (r.double_clicked) {
        kind = AccessEventKind::DoubleClick;
    } else if (r.triple_clicked) {
        kind = AccessEventKind::TripleClick;
    } else if (r.gained_focus) {
        kind = AccessEventKind::FocusGained;
    } else if (r.changed) {
        kind = AccessEventKind::ValueChanged;
    }
    // With no event to send and no active table, the description is never built. An event is still
    // sent when the table is inactive.
    if (!kind && !ctx.access().active()) return;
    WidgetDescription d = build(state);
    AccessNode& n = ctx.access().node(r.id, current_window_id());
    n.role = access_role_of(d.role);
    if (d.name) n.label = *d.name;
    if (d.current_value) n.value = *d.current_value;
    n.disabled = !d.enabled;
    if (d.selected) n.selected = *d.selected;
    n.bounds = AccessBounds::from(r.rect);
    // The description is moved into the event, so this must stay after the node has taken its
    // fields.
    if (kind) ctx.access().emit(AccessEvent{*kind, r.id, std::move(d)});
}

// For an item the caller has submitted itself. It is always reported as enabled.
Response describe_last_item(UiContext& ctx, AccessRole role, std::string_view name,
                            std::initializer_list<AccessAction> actions) {
    const Response r = last_item_response(ctx, true);
    register_node(ctx, r, role, name, actions);
    return r;
}

// Does nothing if the table is inactive or does not hold the control yet, so the control has to be
// registered before this call.
void label_control_by(UiContext& ctx, WidgetId control, WidgetId label) {
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(control) : nullptr) n->labelled_by.push_back(label);
}

static Response button_impl(UiContext& ctx, std::string_view label, bool enabled, bool small) {
    // The toolkit needs a string ending in a zero byte, which a string view does not promise.
    const std::string text(label);
    // The same text under the same id stack gives the id the toolkit will use, so requests can be
    // looked up before the button exists.
    const WidgetId id = ImGui::GetID(text.c_str());
    honour_focus_request(ctx, id);
    begin_enabled(enabled);
    const bool pressed = small ? ImGui::SmallButton(text.c_str()) : ImGui::Button(text.c_str());
    end_enabled(enabled);
    Response r = last_item_response(ctx, enabled);
    // The toolkit reports the press on release, like our click; a table request clicks it too.
    r.clicked = enabled && (pressed || ctx.access().take_request(r.id, AccessAction::Click));
    register_node(ctx, r, AccessRole::Button, label, {AccessAction::Click, AccessAction::Focus});
    return r;
}

Response button(UiContext& ctx, std::string_view label, bool enabled) {
    return button_impl(ctx, label, enabled, false);
}
Response small_button(UiContext& ctx, std::string_view label, bool enabled) {
    return button_impl(ctx, label, enabled, true);
}

Response checkbox(UiContext& ctx, std::string_view label, bool& value, bool enabled) {
    const std::string text(label);
    honour_focus_request(ctx, ImGui::GetID(text.c_str()));
    begin_enabled(enabled);
    bool changed = ImGui::Checkbox(text.c_str(), &value);
    end_enabled(enabled);
    Response r = last_item_response(ctx, enabled);
    // A click from the table flips the value only if the toolkit did not change it in this frame;
    // otherwise the two would cancel out.
    if (enabled && !changed && ctx.access().take_request(r.id, AccessAction::Click)) {
        value = !value;
        changed = true;
        r.clicked = true;
    }
    r.changed = changed;
    register_node(ctx, r, AccessRole::CheckBox, label, {AccessAction::Click, AccessAction::Focus});
    // register_node has just created this node when the table is active. It gets the value after
    // the click, not before it.
    if (auto* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->toggled = value;
    return r;
}

Response selectable(UiContext& ctx, std::string_view label, bool selected, bool enabled) {
    // A size of zero leaves both dimensions to the toolkit.
    return selectable(ctx, label, selected, enabled, Pos2{0, 0});
}

Response selectable(UiContext& ctx, std::string_view label, bool selected, bool enabled, Pos2 size) {
    const std::string text(label);
    honour_focus_request(ctx, ImGui::GetID(text.c_str()));
    begin_enabled(enabled);
    const bool pressed = ImGui::Selectable(text.c_str(), selected, 0, ImVec2(size.x, size.y));
    end_enabled(enabled);
    Response r = last_item_response(ctx, enabled);
    r.clicked = enabled && (pressed || ctx.access().take_request(r.id, AccessAction::Click));
    register_node(ctx, r, AccessRole::SelectableLabel, label, {AccessAction::Click, AccessAction::Focus});
    if (auto* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->selected = selected;
    return r;
}

// Edits the caller's string in place. A value sent through the table is applied before the field
// is drawn, so it is visible in the same frame.
Response text_field(UiContext& ctx, std::string_view label, std::string& text, std::string_view hint, float width) {
    const std::string l(label);
    const WidgetId id = ImGui::GetID(l.c_str());
    honour_focus_request(ctx, id);
    bool replaced = false;
    bool set = false;
    if (auto v = ctx.access().take_set_value_text(id)) {
        // While a field is active the toolkit edits its own copy of the text and would write that
        // back over the new value. Ending the edit makes it read the string again.
        if (ImGui::GetActiveID() == id) ImGui::ClearActiveID();
        // Compared before the move overwrites the text. Setting "5" on a field that already holds
        // "5" reports value_set but not changed.
        replaced = *v != text;
        set = true;
        text = std::move(*v);
    }
    if (width > 0) ImGui::SetNextItemWidth(width);
    const std::string h(hint);
    const bool edited = ImGui::InputTextWithHint(l.c_str(), h.c_str(), &text);
    Response r = last_item_response(ctx, true, true);
    r.changed = edited || replaced;
    r.value_set = set;
    // A field that shows no label of its own is named by its hint, which says what it takes.
    register_node(ctx, r, AccessRole::TextInput, visible_label(label).empty() ? hint : label,
                  {AccessAction::Focus, AccessAction::SetValue});
    if (auto* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) n->value = text;
    return r;
}

// Pushes the font and scales the current window to reach the requested size: 18 from a font of
// size 16 and scale 1 gives 1.125. The scale belongs to the window, so the object must end in the
// window where it began. A null font makes both ends do nothing.
ScopedFont::ScopedFont(FontSystem::Resolved font) : font_(font) {
    if (!font_.font) return;
    ImGui::PushFont(font_.font);
    ImGui::SetWindowFontScale(font_.size / (font_.font->FontSize * font_.font->Scale));
}

ScopedFont::~ScopedFont() {
    if (!font_.font) return;
    // The scale goes back to 1, not to an earlier value, so a scope is expected to start from 1.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
}

namespace {

// The inner block limits the font to measuring and drawing the text. The line breaks are worked
// out inside it, because they depend on that font's widths.
Response label_in(UiContext& ctx, std::string_view text, FontSystem::Resolved resolved) {
    {
        const ScopedFont font(resolved);
        const ImGuiWindow* window = ImGui::GetCurrentWindow();
        const float wrap_pos = window->DC.TextWrapPos;
        // A negative wrap position means no wrapping; zero means wrapping at the edge of the
        // content region.
        if (wrap_pos >= 0.0f) {
            // Broken here at spaces rather than by the toolkit, which also breaks after a point
            // and would show the end of a number as a number of its own.
            const std::string shown =
                text_broken_at_spaces(text, ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrap_pos));
            // Turns the toolkit's own wrapping off for text that already has its breaks.
            ImGui::PushTextWrapPos(-1.0f);
            ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
            ImGui::PopTextWrapPos();
        } else {
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
        }
    }
    Response r = last_item_response(ctx, true);
    // Salted, so that a label never takes the node of a control that shows the same text.
    r.id = ImHashStr(text.data(), text.size(), ImGui::GetID("##label"));
    register_node(ctx, r, AccessRole::Label, text, {});
    return r;
}

}  // namespace

// Returns the index of the label clicked in this frame, or nothing. The caller stores the choice
// and passes it back as current.
std::optional<std::size_t> selectable_choice_row(UiContext& ctx, std::string_view id,
                                                 std::span<const std::string_view> labels,
                                                 std::optional<std::size_t> current) {
    std::optional<std::size_t> clicked;
    // Keeps equal labels in different rows from sharing an id.
    ImGui::PushID(std::string(id).c_str());
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string text(labels[i]);
        if (i > 0) {
            // Where the next label would end. If the last one ends at 200, with spacing 8, text 60
            // and padding 4 on both sides, that is 276; with the right edge at 270 the label
            // starts a new line.
            const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x +
                               ImGui::CalcTextSize(text.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
            if (next < right) ImGui::SameLine();
        }
        // As wide as its text: a selectable left at the toolkit's width runs to the row's end,
        // lies under the labels after it and takes their clicks.
        const Pos2 size{ImGui::CalcTextSize(text.c_str()).x, 0};
        // An empty current equals no index, so no label is shown as selected.
        if (selectable(ctx, labels[i], current == i, true, size).clicked) clicked = i;
    }
    ImGui::PopID();
    return clicked;
}

// Call between two items with the width of the second. Returns true when the cursor stays on the
// row and false when it has moved to a new line.
bool same_line_if_fits(float width) {
    ImGui::SameLine();
    // A row that a wrap position ends short of the content region (a canvas under a floating
    // rail) ends there.
    const float x = ImGui::GetCursorPosX();
    float right = x + ImGui::GetContentRegionAvail().x;
    // The wrap position and x are both measured from the window's left edge, so they can be
    // compared directly.
    if (const float wrap = ImGui::GetCurrentWindow()->DC.TextWrapPos; wrap > 0) right = std::min(right, wrap);
    if (x + width <= right) return true;
    // Undoes the SameLine above. With x 200 and right 300, a width of 120 would reach 320 and
    // lands here.
    ImGui::NewLine();
    return false;
}

// The first item has nothing before it to share a row with, so the cursor is left alone.
void WrappingRow::next(float width) {
    if (!first_) same_line_if_fits(width);
    first_ = false;
}

// Has to match the way the toolkit lays out a button, the text plus the frame padding on both
// sides, or rows would break in the wrong place.
float button_width(std::string_view text) {
    const std::string visible(visible_label(text));
    return ImGui::CalcTextSize(visible.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// The box is a square as high as a frame, followed by the inner spacing and the text.
float checkbox_width(std::string_view text) {
    const std::string visible(visible_label(text));
    return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(visible.c_str()).x;
}

// Call just before the field, since the width applies to the next item only. A new line starts
// when less than four font sizes or shown_width is left. The field then gets its usual width,
// raised to shown_width but never above the space available: with 200 available, a usual 90 and
// 120 shown, it gets 120.
void fit_next_field_to_row(float shown_width) {
    if (ImGui::GetContentRegionAvail().x < std::max(4 * ImGui::GetFontSize(), shown_width)) ImGui::NewLine();
    // Kept at 1 or more because the toolkit gives zero and negative widths other meanings.
    const float available = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImGui::SetNextItemWidth(std::max(std::min(ImGui::CalcItemWidth(), available), std::min(shown_width, available)));
}

Response label(UiContext& ctx, std::string_view text, std::string_view text_style) {
    return label_in(ctx, text, ctx.text_style_font(text_style));
}

Response label(UiContext& ctx, std::string_view text, const FontRequest& font) {
    return label_in(ctx, text, ctx.font(font));
}

Response wrapped_label(UiContext& ctx, std::string_view text, std::string_view text_style) {
    // Zero stands for the edge of the content region; label_in reads it from the window and breaks
    // the text there.
    ImGui::PushTextWrapPos(0.0f);
    Response r = label(ctx, text, text_style);
    ImGui::PopTextWrapPos();
    return r;
}

// Returns the text unchanged if it fits. Otherwise it returns the longest run of whole words that
// fits together with an ellipsis, measured in the current font.
std::string fitted_text(std::string_view text, float width) {
    const std::string whole(text);
    if (ImGui::CalcTextSize(whole.c_str()).x <= width) return whole;
    const std::string ellipsis = "\u2026";
    std::string best;
    for (std::size_t space = whole.find(' '); space != std::string::npos; space = whole.find(' ', space + 1)) {
        const std::string head = whole.substr(0, space) + ellipsis;
        // Each further word only makes the head wider, so the search can stop at the first that is
        // too wide.
        if (ImGui::CalcTextSize(head.c_str()).x > width) break;
        best = head;
    }
    if (!best.empty()) return best;
    // Not even the first word: as many characters as fit, whole UTF-8 sequences only.
    std::string head;
    // Bytes of the form 10xxxxxx continue a character, so next moves past them and a two-byte
    // letter is taken or left as one. If not even one character fits with the ellipsis, the result
    // is empty.
    for (std::size_t i = 0; i < whole.size();) {
        std::size_t next = i + 1;
        while (next < whole.size() && (static_cast<unsigned char>(whole[next]) & 0xC0) == 0x80) ++next;
        const std::string longer = whole.substr(0, next) + ellipsis;
        if (ImGui::CalcTextSize(longer.c_str()).x > width) break;
        head = longer;
        i = next;
    }
    return head;
}

Response coloured_label(UiContext& ctx, std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Channels of 0 to 255 become 0 to 1, with full opacity. The colour stays pushed only while
    // the label is drawn.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
    Response out = label(ctx, text);
    ImGui::PopStyleColor();
    return out;
}

// When this returns true the popup is open: the caller submits its entries and then calls
// combo_end. When it returns false, combo_end must not be called.
bool combo_begin(UiContext& ctx, std::string_view label, std::string_view preview, Response* response, bool enabled) {
    const std::string l(label), p(preview);
    const WidgetId id = ImGui::GetID(l.c_str());
    honour_focus_request(ctx, id);
    const bool click_request = enabled && ctx.access().take_request(id, AccessAction::Click);
    // Opens the popup under the id the toolkit derives from the combo's own id, before BeginCombo
    // looks for it, so a table click opens the list in the same frame.
    if (click_request) ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, id));
    begin_enabled(enabled);
    const bool open = ImGui::BeginCombo(l.c_str(), p.c_str());
    Response r;
    if (open) {
        // The popup window is current now; the combo box itself is the item before it.
        const ImGuiLastItemData& d = GImGui->CurrentWindowStack.back().ParentLastItemDataBackup;
        // While the list is open, only the id, rectangle and enabled state are filled in, so the
        // only click reported then is one from the table.
        r.id = d.ID;
        r.rect = {{d.Rect.Min.x, d.Rect.Min.y}, {d.Rect.Max.x, d.Rect.Max.y}};
        r.enabled = enabled;
    } else {
        r = last_item_response(ctx, enabled);
    }
    end_enabled(enabled);
    r.clicked = r.clicked || click_request;
    register_node(ctx, r, AccessRole::ComboBox, label, {AccessAction::Click, AccessAction::Focus});
    if (auto* n = ctx.access().active() ? ctx.access().find(r.id) : nullptr) {
        n->value = p;
        n->expanded = open;
    }
    // The response is optional; a null pointer means the caller does not need it.
    if (response) *response = r;
    return open;
}

void combo_end() { ImGui::EndCombo(); }

}  // namespace cad::ui
