#pragma once
// The sketch selection of sketch mode: what one click or a selection box picks, how a list of
// picked items replaces, extends or toggles the selection (Shift adds, Ctrl toggles, as in the
// part view), forgetting a deleted relation and the clicked points the cursor snapping remembers. The Select tool's
// press-drag-release handling calls the click and box steps here. UI thread; nothing here edits the document.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/selection_item.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// With `toggle` each item present is removed and each absent one appended; with `add` each
// absent item is appended; otherwise the selection becomes the list. Unless one of the three
// flags is set, the selected relation and dimension are dropped too.
void sketch_select_entities(SketchContext context, std::span<const SketchSelectionItem> items, bool add, bool toggle,
                            bool keep);

// The item under a sketch point: with All or Vertices the nearest entity point (Start, End,
// Center, Position) strictly within the tolerance, then with All the nearest entity that is not a
// Point. Points win over the entity they lie on; other filters pick nothing.
std::optional<SketchHoverHit> pick_sketch_hit(const sketch::Sketch& sketch, PickFilter filter, Vec2 point,
                                              double tolerance);
std::optional<SketchSelectionItem> pick_sketch_item(const sketch::Sketch& sketch, PickFilter filter, Vec2 point,
                                                    double tolerance);

// A Select-tool click at a sketch point (none: the pointer missed the plane, nothing happens).
// Faces and Edges pick nothing: a plain click there only clears the selection.
void sketch_click_select(SketchContext context, const SketchId& sketch, std::optional<Vec2> point, double tolerance,
                         bool add, bool toggle, bool keep);
// The start of a drag on a sketch item: an item not yet selected is applied with the modifiers,
// so dragging one of several selected items keeps the others.
void select_item_under_pointer(SketchContext context, const SketchId& sketch, Vec2 point, double tolerance, bool add,
                               bool toggle);

// The box between the drag's start and the pointer, per axis; a coordinate that is not a number
// takes the start's.
Rect selection_box(Pos2 start, Pos2 current);
// The points (All, Vertices) and whole entities (All: every sample point inside) within the box,
// bounds included, in entity id order, each entity's points before the entity.
void select_in_box(SketchContext context, const Rect& view, const Plane& frame, const SketchId& sketch, const Rect& box,
                   bool add, bool toggle);
void paint_selection_box(Painter& painter, const Rect& box);
// A click that landed on the context toolbar's area selects the item at that screen point; only
// with the filters All, Vertices and Sketch.
void select_sketch_item_at(SketchContext context, const Rect& view, const Plane& frame, const SketchId& sketch,
                           double tolerance, Pos2 at, bool shift, bool ctrl);

// Forgets what refers to a relation that is being deleted.
void relation_delete_lookup(SketchContext context, const SketchId& sketch, const ConstraintId& relation);

// Remembers a clicked point: nothing when one within 1e-9 is there, the oldest dropped beyond 4.
void push_unique_click_point(std::vector<SketchPoint>& points, SketchPoint p);

}  // namespace cad::ui
