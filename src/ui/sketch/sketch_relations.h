#pragma once
// The thirteen relation commands of sketch mode: the command itself, which tries the relations on
// a copy of the sketch and lands them as one undo step "add constraint" only when they neither
// conflict nor collapse geometry, the deletion of one relation and the Delete key for a selected
// dimension or relation. Called by the menus, the relations panel's buttons and the context
// toolbar; UI thread, active session. Which relations each command makes from a selection and why
// one does not apply are the sketch module's (sketch/relation_commands.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "sketch/relation_commands.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// Runs one relation command on the current sketch selection; the outcome is the status line.
void add_sketch_relation(SketchContext context, const SketchId& sketch, RelationCommand command);
// One undo step "delete relation" when the sketch and the relation exist; sketch mode then
// forgets the relation and a rebuild is requested. False (nothing done) otherwise.
bool delete_relation(SketchContext context, const SketchId& sketch, const ConstraintId& relation);

}  // namespace cad::ui
