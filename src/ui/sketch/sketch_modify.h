#pragma once
// The commits of sketch mode's modify tools: Trim and Extend at a click, Offset of a chain (the
// panel's Apply and the end of the offset drag), Sketch Fillet, Chamfer and Mirror from the
// modify panel; the status text of an edit that removed relations; and the publication of the
// sketch selection into the application selection. Every edit runs the sketch tool on a copy of
// the sketch, re-solves the copy and records it as one undo step only when the tool succeeded,
// so a refusal leaves the document, the history (redo included) and the selection as they were.
// The offset drag lives in ui/sketch_modify_offset.h. UI thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/modify_selection.h"
#include "sketch/relation_list.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// The message alone, or with "; removed {n} constraint(s) that no longer applied: {labels}".
std::string status_with_items(std::string_view message, const sketch::RelationLabels& removed);

// Drops the sketch's items from the application selection and appends one SketchEntity item
// per entity item of the sketch selection, or one Sketch item when there is none.
void deselect_sketch_items(SketchContext context, const SketchId& sketch);

// A click of the Trim or Extend tool: the nearest non-point entity strictly within the tolerance
// is trimmed at the click, or lengthened at its nearer end; a click near nothing does nothing.
void trim_at_click(SketchContext context, const SketchId& sketch, Vec2 click, double tolerance);
void extend_at_click(SketchContext context, const SketchId& sketch, Vec2 click, double tolerance);

// The committed offset of the list at `offset_distance`: the relations it removed, or the error
// text ("offset: sketch no longer exists" when the sketch is gone). The copies become the
// sketch selection.
std::expected<sketch::RelationLabels, std::string> sketch_offset(SketchContext context, const SketchId& sketch,
                                                                 const std::vector<SketchEntityId>& entities);
// sketch_offset, then the status ("Offset created" or the error) and a rebuild request.
void apply_offset(SketchContext context, const SketchId& sketch, const std::vector<SketchEntityId>& entities);

// The panel's Apply Fillet, Apply Chamfer and Mirror on the current selection.
void apply_fillet(SketchContext context, const SketchId& sketch);
void apply_chamfer(SketchContext context, const SketchId& sketch);
void apply_mirror(SketchContext context, const SketchId& sketch);

}  // namespace cad::ui
