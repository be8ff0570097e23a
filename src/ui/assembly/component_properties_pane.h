#pragma once
// The Properties panel in assembly mode: the selected component's name and part file, its
// configuration, the Flexible switch of a sub-assembly, why its part is unavailable, and its
// placement as three positions and three rotations. Dragging or typing a field moves the
// component at once; the move becomes one undo step "move component" when the edit ends. UI
// thread.

#include "cad_core/vec.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
class UiContext;

// Values this small are shown as exactly 0, so that float noise does not read "-0.000".
double shown_placement_value(double value);

void component_properties_pane(UiContext& ctx, AssemblyContext context);

}  // namespace cad::ui
