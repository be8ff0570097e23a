#pragma once
// An undoable setting of the active tab's part that several controls share: its material. It is
// one undo step, and a setting that changes nothing records none, so the document does not turn
// unsaved for nothing. (The assembly's exploded state is toggle_exploded_view's.)

#include "document/members.h"

namespace cad::ui {

struct AppState;

// "set material": one part step, unless the part already has that material (a custom material
// with the same density; a density that is not a number never matches).
void set_part_material(DocumentSession& session, const Material& material);

}  // namespace cad::ui
