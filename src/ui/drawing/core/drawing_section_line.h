#pragma once
// The cutting line of a new section view, drawn on an existing view with two clicks before a
// third click beside it says where the section goes. `section_line_snap` is the step of each of
// those clicks: it keeps the line's progress in the state, snaps the clicked ends to the view's
// circle centres, edge ends and midpoints, squares a free line that runs within 3 degrees of
// level or upright, and answers what to show or that the line is done. The section placement of
// the application calls it for every canvas click of the Section tool and builds the section
// once it answers Complete.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <string>
#include <variant>

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

namespace section_line_answer {
// The first click hit no view; nothing changed.
struct NoView {
    friend bool operator==(const NoView&, const NoView&) = default;
};
// A prompt for the status line; the line may have advanced.
struct Message {
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
};
// The line is finished and this click is the section's placement click.
struct Complete {
    ViewId view = 0;
    Point2 start;
    Point2 end;
    friend bool operator==(const Complete&, const Complete&) = default;
};
}  // namespace section_line_answer
using SectionLineAnswer =
    std::variant<section_line_answer::NoView, section_line_answer::Message, section_line_answer::Complete>;

// How far a click reaches for a view or a feature to snap to: 4 sheet millimetres divided by
// the working copy's sheet scale, never below 4.
double section_line_tolerance(const DrawingModeState& state);

// One click at (x, y) in sheet millimetres:
// - no line yet: the view under the click (NoView when there is none) gets the start, snapped;
//   "Section View: cutting line started on {NAME}{ at a centre| at an end| at a midpoint};
//   click its other end";
// - started: the end snapped on the same view; an end that snapped to nothing is squared to
//   level or upright when within 3 degrees of either. An end nearer the start than a quarter of
//   the tolerance keeps the line started ("Section View: click the other end of the cutting
//   line, away from its start"); otherwise the line is complete ("Section View: click beside
//   the line where the section goes");
// - complete: Complete with the line, the state unchanged; the caller ends the tool once the
//   section is placed.
SectionLineAnswer section_line_snap(DrawingModeState& state, double x, double y);

// The point beside the line from `start` to `end` that a section is placed at and seen from for
// a click at `click`: the click itself, or its mirror image across the line when the sheet's
// projection convention and the tool's flip setting differ.
Point2 section_side_point(const DrawingModeState& state, Point2 click, Point2 start, Point2 end);

}  // namespace cad::ui
