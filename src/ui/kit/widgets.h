#pragma once
// Widget wrappers over the toolkit: each adds the toolkit widget, answers with a Response built
// from the real item rectangle and interaction state, registers the widget's accessibility
// node (role, visible label, bounds, actions, state) while the table is active, and honours the
// table's click, focus and set-value requests for it.
#include "ui/kit/context.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cad::ui {

struct Response {
    WidgetId id = 0;
    Rect rect;
    bool enabled = true;
    bool hovered = false;
    bool clicked = false;  // primary click, or a click request from the accessibility table
    bool secondary_clicked = false;
    bool double_clicked = false;
    bool triple_clicked = false;
    bool gained_focus = false;
    bool has_focus = false;
    bool lost_focus = false;
    bool changed = false;
    // A text field's text was set by an accessibility request this frame, even to the text it had.
    bool value_set = false;

    void mark_changed() { changed = true; }
};

// The id of the toolkit window being built (0 outside any window).
WidgetId current_window_id();

// The response of the toolkit item added last.
Response last_item_response(UiContext& ctx, bool enabled, bool keyboard_focus_is_active = false);

// Hands a widget's accessible description to the accessibility layer. `build` runs only when
// the widget has an event to report this frame (click, double or triple click, focus gained,
// value changed, in that order of precedence) or while the accessibility table is active; an
// event also fills the widget's node.
void describe_widget_impl(UiContext& ctx, const Response& r, WidgetDescription (*build)(const void*),
                          const void* state);
template <class F>
void describe_widget(UiContext& ctx, const Response& r, const F& build) {
    describe_widget_impl(
        ctx, r, [](const void* s) { return (*static_cast<const F*>(s))(); }, &build);
}

// Describes the toolkit control added last, one the kit has no wrapper for (a drag field, a
// colour button), as a node of that role and accessible name taking those actions; its response.
// An empty name leaves the control to be named by another node (label_control_by).
Response describe_last_item(UiContext& ctx, AccessRole role, std::string_view name,
                            std::initializer_list<AccessAction> actions = {AccessAction::Focus});
// Names `control` by the text of the node `label` (the label or check box that starts its row),
// as a screen reader names a field by the label beside it.
void label_control_by(UiContext& ctx, WidgetId control, WidgetId label);

Response button(UiContext& ctx, std::string_view label, bool enabled = true);
Response small_button(UiContext& ctx, std::string_view label, bool enabled = true);
Response checkbox(UiContext& ctx, std::string_view label, bool& value, bool enabled = true);
Response selectable(UiContext& ctx, std::string_view label, bool selected, bool enabled = true);
// The same at a fixed size in points (a zero axis takes the toolkit's own).
Response selectable(UiContext& ctx, std::string_view label, bool selected, bool enabled, Pos2 size);
// A single-line text field; `hint` is shown while it is empty. Its accessible name is its visible
// label, or the hint when it shows none. A set-value request replaces the text and reports the
// field as changed.
Response text_field(UiContext& ctx, std::string_view label, std::string& text, std::string_view hint = {},
                    float width = 0.0f);
// For a field that follows its label on the same line: never wider than what the row leaves, so
// that a long label cannot push it past the panel's edge, and on the line below when what is left
// is too narrow to show a value, or narrower than `shown_width`, the width the field needs to show
// its value whole (a combo box's closed text with its arrow).
void fit_next_field_to_row(float shown_width = 0.0f);
// Continues the row with an item `width` wide when it still fits before the edge of the content
// region (or before a wrap position pushed short of it), else starts the next line, so that a
// narrow panel does not cut the item off or put it out of reach; true when the item stays on the
// row.
bool same_line_if_fits(float width);
// One row of items whose number follows the state: `next` before each item, given its width,
// puts every item after the first on the same line while it fits (as same_line_if_fits) and
// starts the next line with one that does not.
class WrappingRow {
public:
    void next(float width);

private:
    bool first_ = true;
};
// A row of selectable labels, each as wide as its text, that wraps when the panel is narrow; the
// label at `current` is drawn selected. The index clicked this frame, or none.
std::optional<std::size_t> selectable_choice_row(UiContext& ctx, std::string_view id,
                                                 std::span<const std::string_view> labels,
                                                 std::optional<std::size_t> current);
// The width a button labelled `text` takes in the current style (what follows "##" not shown).
float button_width(std::string_view text);
// The width a check box with that text takes in the current style, its box and its text.
float checkbox_width(std::string_view text);
// A text label in a text style of the current style.
Response label(UiContext& ctx, std::string_view text, std::string_view text_style = kBodyStyle);
// The text as it fits in `width` points of the current font: whole, or cut after its last word
// that fits with "…" after it (at least its first word's characters that fit, whole UTF-8
// sequences only), for a row that cannot wrap.
std::string fitted_text(std::string_view text, float width);
// The same in a font of its own (a size or face the style does not name).
Response label(UiContext& ctx, std::string_view text, const FontRequest& font);
// A label wrapped at the right edge of the content region: a sentence in a narrow panel, read whole
// rather than cut at the panel's edge.
Response wrapped_label(UiContext& ctx, std::string_view text, std::string_view text_style = kBodyStyle);

// A label in a colour of its own (RGB, opaque), for banners and warnings.
Response coloured_label(UiContext& ctx, std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The widgets added while it lives are drawn in that font at its size; without a font it does
// nothing.
class ScopedFont {
public:
    explicit ScopedFont(FontSystem::Resolved font);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    FontSystem::Resolved font_;
};

// A combo box showing `preview`; returns true while its popup is open (then call combo_end).
bool combo_begin(UiContext& ctx, std::string_view label, std::string_view preview, Response* response = nullptr,
                 bool enabled = true);
void combo_end();

}  // namespace cad::ui
