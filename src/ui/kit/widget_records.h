#pragma once
// The record of where a widget was drawn this frame and which part of it its clip lets the user
// see, for the probes that ask whether a click on it can land (the test mode refuses a widget
// scrolled or clipped out of view). Called on the user-interface thread inside a toolkit window,
// right after the widget is submitted.

#include "ui/kit/context.h"

namespace cad::ui {

// The part of `rect` inside the current window's clip rectangle. When nothing of it is inside,
// the result is inverted (its max below its min on some axis), so no point is in it.
Rect visible_part(const Rect& rect);

// Records the widget with its whole rectangle and its visible part.
void record_drawn_widget(UiContext& ctx, WidgetId id, const Rect& rect, bool sense_click = true);

}  // namespace cad::ui
