#pragma once
// The properties panel's "Add overall dimensions" menu: one button per entry of
// overall_dimension_choices (drawing/overall_dimensions.h), whose dimensions go into the working
// copy. The panel's frame records the additions as part of its undo step. UI thread only.

#include <string>

#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DrawingModeState;
class UiContext;

// The menu's body: one button per choice, 6 points of space before the fifth. A click adds its
// dimensions, puts the answer into `status` and closes the menu.
void overall_dimension_menu_body(UiContext& ctx, std::string& status, DrawingModeState& state);

// The "Overall dimensions" caption and the "Add overall dimensions" menu button; drawn only for a
// working copy with a standard-view set.
void overall_dimension_menu(UiContext& ctx, DrawingContext context);

}  // namespace cad::ui
