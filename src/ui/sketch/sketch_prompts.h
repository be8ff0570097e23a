#pragma once
// The one line that tells the user what the active sketch tool expects next, built from the
// sketch-mode state every frame (the task panel shows it), and the corner check that the Fillet
// and Chamfer prompts and their Apply buttons share. Plain functions; UI thread.

#include <optional>
#include <span>
#include <string>

#include "cad_core/ids.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

std::string sketch_tool_prompt(ConstSketchContext state);

// None when the entities are one usable corner (two lines meeting at an end point) or nothing is
// picked yet; else the text that says what is wrong with the pick.
std::optional<std::string> corner_selection_problem(const sketch::Sketch& sketch,
                                                    std::span<const SketchEntityId> entities);

}  // namespace cad::ui
