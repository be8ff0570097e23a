#pragma once
// The sketch dimension edit as it behaves while an assembly is shown: refused there. The
// dimension editor calls it on the user-interface thread.

#include <string>

#include "cad_core/ids.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// In an assembly: "Dimension input is unavailable in an assembly" and false. Elsewhere the
// dimension edit itself and its answer.
bool guard_dimension_input(SketchContext state, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text);

}  // namespace cad::ui
