#pragma once
// Showing and hiding the three standard planes of the current model: the Reference Planes
// command, and the question the View menu's tick and the toolbar button ask. A part keeps its
// flags in the document (changed through one undo step); an assembly keeps its own in the
// application state, with no undo. UI thread only.

#include <cstdint>
#include "ui/state/view_context.h"

namespace cad::ui {

struct AppState;

// The standard plane of a selection byte (0 XY Top, 1 YZ Right, 2 XZ Front) is shown in the
// current model: the assembly's flags in assembly mode, the part's everywhere else.
bool standard_plane_shown(ConstViewContext context, std::uint8_t plane);
// Any of the three is shown.
bool any_standard_plane_shown(ConstViewContext context);
// Whether Reference Planes shows as on (its menu box ticked, its button pressed): a plane of the
// current model is shown (the assembly's in assembly mode, the part's otherwise).
inline bool reference_planes_ticked(ConstViewContext context) { return any_standard_plane_shown(context); }

// Hides all three planes when any is shown, shows all three when none is; the part's flags
// change through one undo step "hide reference planes" or "show reference planes". Selected
// standard planes that this hides leave the selection; the other items keep their order.
void cmd_toggle_reference_planes(ViewContext context);

// Shows or hides one standard plane of the assembly view (no undo).
void set_assembly_plane_shown(ViewContext context, std::uint8_t plane, bool shown);

}  // namespace cad::ui
