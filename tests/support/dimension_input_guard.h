#pragma once
// The sketch dimension edit as an assembly tab would answer it: refused there. The dimension
// editor belongs to sketch mode, which an assembly tab never enters, so the program never meets
// the refusal; the tests hold the answer and its text. UI thread.

#include <string>

#include "cad_core/ids.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// In an assembly: "Dimension input is unavailable in an assembly" and false. Elsewhere the
// dimension edit itself and its answer.
bool guard_dimension_input(SketchContext context, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text);

}  // namespace cad::ui
