#pragma once
// The sketch-mode commands that act on the sketch selection as a whole (fix or release, toggle
// construction, delete), each one undo step, and the clean-up of sketch-mode references after the sketch changed
// under them. Called by the sketch frame's keys, the badges, the context toolbar, the Delete
// command and undo and redo. UI thread; edits go through the part history.

#include <optional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// Sets `fixed` on the listed entities that exist and follow no model vertex; "fix" or "unfix",
// with "Fixed 2 entities" / "Released 1 entity". When nothing would change nothing is recorded
// and the status line stays as it was. A missing sketch does nothing.
void sketch_fix_toggle(SketchContext context, const SketchId& sketch, std::span<const SketchEntityId> entities,
                       bool fix);
// The same with the entities of the sketch selection, in selection order.
void fix_selected_entities(SketchContext context, const SketchId& sketch, bool fix);

// The entities of the sketch selection (a point item names its entity), in id order, each once.
std::vector<SketchEntityId> selected_entity_ids(ConstSketchContext context);

// Flips `construction` of every selected entity once ("toggle construction"); nothing for an
// empty selection.
void toggle_construction_of_selection(SketchContext context, const SketchId& sketch);
// Removes the selected entities with everything that refers to them ("delete sketch entities")
// and empties the selection; nothing for an empty selection.
void delete_sketch_entities(SketchContext context, const SketchId& sketch);

// After undo, redo and other history changes: `prune_constraint_references` (the frame's step,
// sketch_input_steps.h), then the sketch selection, the application selection and the viewport's
// hovered item lose what names a gone entity.
void prune_sketch_references(SketchContext context, const SketchId& sketch);

}  // namespace cad::ui
