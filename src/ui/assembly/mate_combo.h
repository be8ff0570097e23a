#pragma once
// The two widget forms the mate editor is built from: the drop-down every one of its choice
// lists uses, and the "Limits" section with its Min and Max rows. UI thread.

#include <functional>
#include <optional>
#include <string_view>

#include "ui/kit/typed_value.h"

namespace cad::ui {

class UiContext;

// A caption, then a combo box as wide as the row (at least 48 points) showing `selected`, whose
// popup lists what `contents` draws; `contents` answers whether an entry was chosen, which closes
// the popup (also for a click an assistive tool asked for). Each opening of the popup gets fresh popup state: the box's
// id is `id_source` with a generation that counts the closings. Hovering shows `selected` in
// full unless nothing is chosen. For assistive tools the box is named by the caption and has the
// selected text as its value. True while the popup is open this frame.
bool mate_combo(UiContext& ctx, std::string_view caption, std::string_view selected, std::string_view id_source,
                const std::function<bool()>& contents);

// The popup generation `mate_combo` keeps for an id source in the current window; 0 at first.
int mate_combo_generation(std::string_view id_source);

// The collapsible "Limits" section, collapsed at first: "Min ({unit})" and "Max ({unit})" check
// boxes ("mm" for a length, "deg" for an angle), each ticked while its limit is set and followed
// then by a typed field of the limit that the box names (dragged 1 per point; a limit that was
// not set starts at 0), beside the box while the panel leaves room, else below it. Unticking
// clears the limit. True when either limit changed.
bool mate_limits_section(UiContext& ctx, TypedQuantity quantity, std::optional<double>& minimum,
                         std::optional<double>& maximum);

}  // namespace cad::ui
