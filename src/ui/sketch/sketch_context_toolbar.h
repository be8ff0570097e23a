#pragma once
// The floating toolbar of the Select tool in sketch mode: the actions that fit the sketch
// selection (relations it can make, fix or release, dimensions, construction, delete, leaving
// the sketch), where the toolbar stands so that it covers as little of the selection as it can,
// how it fades with the pointer's distance and when it goes away, and what each button does.
// The sketch frame runs `context_toolbar_step` after the badges and labels. UI thread.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "geometry/profile.h"
#include "sketch/relation_commands.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/sketch/core/sketch_pointer_services.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;

// The relation actions that apply to the selection, in the toolbar's order (Horizontal,
// Vertical, Coincident, On Line, On Curve, Midpoint, Parallel, Perpendicular, Collinear,
// Tangent, Equal, Concentric, Symmetric).
std::vector<ContextToolbarItem> context_relation_candidates(const sketch::Sketch& sketch,
                                                            std::span<const SketchSelectionItem> selection);
// Every action for the selection: the relations, then Smart Dimension or Radius and Diameter for
// one selected curve, then Fix (or Unfix when all are fixed), Construction, Delete and Exit
// Sketch. Empty for an empty selection.
std::vector<ContextToolbarItem> context_toolbar_actions(const sketch::Sketch& sketch,
                                                        std::span<const SketchSelectionItem> selection);

// Where the toolbar's top-left corner goes: of the twelve candidates around the anchor (gaps 18,
// 45 and 72 points; right-above, right-below, left-above, left-below) the one whose rectangle,
// grown by 4 points, touches the fewest selected outlines, then does not hold the anchor, then
// touches the fewest other outlines; ties keep the earlier candidate.
struct ToolbarPlacement {
    Pos2 anchor;
    Rect view;
    Pos2 size;
    std::vector<std::vector<Pos2>> selected;  // screen outlines of the selection
    std::vector<std::vector<Pos2>> others;    // screen outlines of every other entity
};
Pos2 place_context_toolbar(const ToolbarPlacement& in);
// Whether a screen polyline has a vertex in the rectangle or a segment crossing it.
bool outline_touches(std::span<const Pos2> outline, const Rect& rect);

// The distance from a point to a rectangle; 0 inside.
float distance_to_rect(Pos2 p, const Rect& rect);
// 1 with the pointer inside; else fading from 0.5 next to it to 0.15 from 160 points away; 0.5
// without a pointer.
float context_toolbar_opacity(std::optional<Pos2> pointer, const Rect& toolbar);

// Whether the toolbar may show at all this frame (the Select tool, nothing dragged, no overlay
// over the view); when not, its cache is left as it is.
bool context_toolbar_allowed(ConstSketchContext context);

// What a button does.
void run_context_action(AppState& app, const SketchId& sketch, ContextToolbarItem action);

// What the step asks the toolbar widget to draw this frame; lengths in screen points.
struct ContextToolbarRequest {
    float opacity = 1.0f;  // clamped to 0..1; not finite: left as it is
    Pos2 size;             // of the background
    std::vector<ContextToolbarItem> items;
    std::vector<Rect> item_rects;              // one button per item, paired by index; the shorter list decides
    Color32 slash_color;                       // over the Unfix icon
    Color32 hover_color;                       // fill of the button under the pointer
    bool dark = false;                         // the atlas variant
    std::optional<ContextToolbarItem> chosen;  // written when a button was clicked
};
// Draws the toolbar inside the current window: the background, one icon button per item with
// its hover fill, tooltip and accessible name ("Make Parallel", "Fix", ...); reports a clicked
// button (by the pointer or assistive input) in `chosen`.
void sketch_context_toolbar(UiContext& ctx, Painter& painter, Pos2 origin, ContextToolbarRequest& request);

// The frame's toolbar step: the toolbar's rectangle while it is shown and clickable.
std::optional<Rect> context_toolbar_step(UiContext& ctx, AppState& app, const Rect& view, const Plane& frame,
                                         const SketchId& sketch);

}  // namespace cad::ui
