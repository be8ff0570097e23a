#pragma once
// The widgets the feature pages are built from: labelled number fields for an instance count, a
// length and an angle, the framed selection list of a page command, the drawn selection box of a
// feature page, and a titled row of clickable choices. Each draws on the current page and answers
// what its caller must act on in the same frame. UI thread; the colour tables are pure.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/units.h"
#include "ui/kit/box_list_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/painter.h"
#include "ui/kit/typed_value.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

// ---- number fields ------------------------------------------------------------------------------

// Takes the SetValue request for the widget (the test mode's or an assistive client's) as a
// number: sent as one, or as text that reads as one; none when there is none or it does not read.
std::optional<double> take_set_value_number(UiContext& ctx, WidgetId id);

// The label and an instance count limited to 2 to 500, 0.25 per point of dragging; true when it
// changed.
bool count_field(UiContext& ctx, std::string_view label, std::uint32_t& value);
// The label and the length in the display unit (at most 4 decimals, trimmed, with the unit's
// suffix); typed text is a number in that unit; the stored millimetres stay within 0 to
// 1,000,000: a length beyond is brought into range and said so, or, where a page has another
// way to the other side (a Flip box), refused.
bool length_field(UiContext& ctx, std::string_view label, double& length_mm, UnitSystem units,
                  OutOfRange outside = OutOfRange::Clamp);
// The label and an angle in degrees ("°") within 0 to 360, 1 per point.
bool angle_field(UiContext& ctx, std::string_view label, double& angle_deg);

// ---- the selection frame of a page command ------------------------------------------------------

struct FrameColors {
    Color32 fill;
    Stroke border;
    Color32 note;  // rows with a note
    friend bool operator==(const FrameColors&, const FrameColors&) = default;
};
FrameColors selection_frame_colors(bool dark, bool active);

struct SelectionFrameResult {
    bool activate = false;
    std::optional<RowAction> action;
};
// The title as a clickable label (its hover text says whether picks go here), then a row per
// entry, or the prompt when there is none.
SelectionFrameResult pm_selection_frame(UiContext& ctx, std::string_view title, std::string_view prompt, bool active,
                                        std::span<const ListEntry> entries, bool reorderable);
// The title's hover text.
std::string_view selection_frame_title_hover(bool active);

// ---- the selection box of a feature page --------------------------------------------------------

FrameColors selection_box_colors(bool dark, bool active);

struct SelectionBoxRequests {
    std::optional<std::size_t> remove;
    bool clear = false;
    bool activate = false;
};
// The framed box "pm_selection_box" + title: the title, "Clear" while it holds entries, a row per
// entry with its "x", or the prompt; a click elsewhere on the frame asks to activate it.
SelectionBoxRequests pm_selection_box_widget(UiContext& ctx, std::string_view title, std::string_view prompt,
                                             bool active, std::span<const SelectionBoxItem> items);

// ---- choices ------------------------------------------------------------------------------------

// The title and one button per item in a row; the clicked index, or none. No items: nothing drawn.
std::optional<std::size_t> pm_choice_list(UiContext& ctx, std::string_view title, std::span<const std::string> items);

}  // namespace cad::ui
