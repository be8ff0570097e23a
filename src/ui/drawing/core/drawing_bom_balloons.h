#pragma once
// Putting the bill of materials and its item balloons on the active sheet: the Place BOM click,
// the Balloon tool's two clicks (the component's edge, then where the bubble goes) and the Auto
// Balloon command that rings a view with one balloon per item. A balloon names its component;
// the item number it shows is looked up in the BOM's component items, never stored.
//
// The click handlers record no undo step (the canvas records the frame); Auto Balloon, run by
// the command executor, records its own. Every answer is a status text: the value on success,
// the error on a refusal, which changes nothing (except that a second Balloon click always
// uses up the pending balloon).
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <expected>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// The drawing shows a part: its recorded source is a part, or it records none and its live
// source is a part. Such a page makes its own one-row BOM when it has none.
bool is_part_drawing(const DrawingModeState& state);

// Places the page's BOM with its origin at (x, y), making the one-row BOM of a part drawing
// that has none; the tool returns to Select. "BOM placed" (with the no-longer-fits clause of
// placement_fit_message when the sheet overflows its paper); "This sheet has no bill of
// materials to place".
std::expected<std::string, std::string> place_bom(DrawingModeState& state, double x, double y);

// The Balloon tool: the first click picks a component's edge (or, in views that know no
// components, any edge for the item chosen in the BOM panel) and answers "Balloon {item}: click
// where the balloon goes"; the second places the bubble there: "Placed balloon {item}".
std::expected<std::string, std::string> balloon_tool_click(DrawingModeState& state, double x, double y);

// One balloon for every BOM item seen in the target view (the selected view, the Isometric
// standard view, or the first view that knows its components) and not ballooned there yet; one
// undo step. "Auto Balloon placed {n} balloon(s) on {VIEW}", or "Auto Balloon: every component
// in {VIEW} has a balloon" with nothing changed.
std::expected<std::string, std::string> auto_balloon(DrawingModeState& state);

}  // namespace cad::ui
