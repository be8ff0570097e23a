#pragma once
// Two undoable settings of the active tab's documents that several controls share: the
// assembly's exploded state and the part's material. Each is one undo step, and a setting that
// changes nothing records none, so the document does not turn unsaved for nothing.

#include "document/members.h"

namespace cad::ui {

struct AppState;

// "explode view" or "collapse view": one assembly step setting the assembly's exploded state.
void set_exploded_view(DocumentSession& state, bool exploded);

// "set material": one part step, unless the part already has that material (a custom material
// with the same density; a density that is not a number never matches).
void set_part_material(DocumentSession& state, const Material& material);

}  // namespace cad::ui
