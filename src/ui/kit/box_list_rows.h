#pragma once
// The inside of a feature page's selection box: the framed list of picked items with their remove
// buttons (or the box's prompt while it is empty) and the box's Clear button. The buttons only
// record what was asked; the box's owner acts on it after drawing. UI thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

// One listed item of a box; `missing` when the picked geometry no longer resolves.
struct SelectionBoxItem {
    std::string label;
    bool missing = false;
    friend bool operator==(const SelectionBoxItem&, const SelectionBoxItem&) = default;
};

// What a box's buttons ask for this frame, with the box's title they name.
struct SelectionBoxData {
    std::string title;
    std::optional<std::size_t> remove_request;
    bool clear_requested = false;
};

// "x", hover text and accessible name "Remove {item} from {box}"; a click asks to remove `index`.
void selection_item_remove_button(UiContext& ctx, std::string_view item_label, SelectionBoxData& box,
                                  std::size_t index);
// "Clear", hover text "Clear {box}"; a click sets the clear flag.
void selection_box_clear_button(UiContext& ctx, SelectionBoxData& box);

// The item's label ("{} - missing, reselect" in the warning colour for a missing one) and its
// remove button pinned to the right edge.
void selection_box_item_row(UiContext& ctx, const SelectionBoxItem& item, SelectionBoxData& box, std::size_t index);
// The full width, at least 22 points high: one row per item, or the hint as a weak label.
void selection_box_list(UiContext& ctx, std::span<const SelectionBoxItem> items, SelectionBoxData& box,
                        std::string_view hint);
// The text a row shows for an item.
std::string selection_box_item_text(const SelectionBoxItem& item);

// A frame of 6 points left and right and 4 top and bottom in the given fill and stroke around
// what `body` draws, across the full width; the frame's rectangle.
Rect selection_box_frame(UiContext& ctx, Color32 fill, Stroke stroke, std::string_view id,
                         const std::function<void()>& body);

}  // namespace cad::ui
