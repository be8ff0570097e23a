#pragma once
// Where the pointer's work in the 3D view of a part goes each frame: the hovered item, a primary
// click to the selection, a primary drag to the window selection. The viewport panel reads the
// toolkit's input into a `PartPointerInput` and calls `route_part_pointer` with the instances it
// draws this frame; the routing itself is plain code over plain values. UI thread only.

#include <optional>
#include <span>

#include "ui/kit/geometry.h"
#include "ui/view3d/box_selection.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

// A click's or a window's picked items (none: nothing under the pointer) with the modifier keys
// held: a plain click on nothing clears the selection; otherwise the list is updated and the
// status line reports a selection of one item by its kind, of several by "Selection window
// updated", and one that the pick emptied by "Selection cleared"; a modified click on nothing
// changes nothing. The active selection box of an open feature page takes the picks first (the
// selection is then left to the box); after the selection, the open page command gets them.
// Returns true when a box or the page command took the pick.
bool apply_pm_pick(AppState& app, std::span<const SelectionItem> items, bool shift, bool ctrl);

// Positions relative to the view's top-left corner.
struct PartPointerInput {
    std::optional<Pos2> hover{};  // while the view is hovered
    std::optional<Pos2> click{};  // a primary click this frame, where it landed
    BoxDragInput box{};           // the primary button's drag
    Pos2 view_size{};
    bool shift = false;
    bool ctrl = false;
    bool blocked = false;        // over an overlay, or the view is busy: clicks and drags go elsewhere
    bool holds_pointer = false;  // navigation or another in-view drag holds the pointer: no hover
};

// Hover, click and window selection of one frame, in that order of the frame's work. A window
// that stops short of 3 points counts as a click where it started.
void route_part_pointer(AppState& app, std::span<const SceneInstance> instances, const PartPointerInput& input);

}  // namespace cad::ui
