#pragma once
// The one line that tells the user what the active sketch tool expects next, built from the
// sketch-mode state every frame (the task panel shows it). The corner check it shares with the
// Fillet and Chamfer buttons is the sketch module's (sketch/modify_selection.h). UI thread.

#include <optional>
#include <span>
#include <string>

#include "cad_core/ids.h"
#include "sketch/modify_selection.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

std::string sketch_tool_prompt(ConstSketchContext context);

}  // namespace cad::ui
