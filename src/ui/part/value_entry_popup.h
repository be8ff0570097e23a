#pragma once
// The small box in the 3D view in which the user types a new value for a feature's dimension
// picked there (a double click on its handle): the dimension's word, the value field, Apply and
// Cancel. The box's state is the application state's dimension edit; its commit and the status
// texts belong to feature_edit (edit_feature_from_viewport). UI thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
class UiContext;

// One frame of the box's row: what it shows and edits, and what the user asked for.
struct ValueEntryRequest {
    std::uint8_t parameter = 0;  // the dimension index
    std::string text;            // in the display unit, as typed so far
    bool replaced = false;       // the text was replaced from outside since the last frame
    bool apply = false;
    bool cancel = false;
};

// The prompt of a dimension: "depth", "depth 2", "flange length", "depth", "counterbore depth",
// "radius", "distance", "thickness".
std::string_view value_entry_label(std::uint8_t parameter);

// The row: the prompt, an 80-point field that keeps the keyboard, "Apply" (Enter) and "Cancel"
// (Escape).
void value_entry_popup(UiContext& ctx, ValueEntryRequest& request);

// The open dimension edit's box at its position, floating over the view; Apply commits it
// ("Dimension updated", "Dimension unchanged" or "Invalid dimension value"), Cancel drops it,
// otherwise it keeps what was typed.
void handle_value_box(UiContext& ctx, PartContext context);

}  // namespace cad::ui
