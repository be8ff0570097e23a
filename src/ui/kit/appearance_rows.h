// The Color and Roughness rows of an appearance editor, as the body's and a component's menus show
// them.
#pragma once

#include <string_view>

#include "document/members.h"
#include "ui/kit/context.h"

namespace cad::ui {

// "Color" and its swatch on one row, "Roughness", its slider and the slider's value on the next,
// each control a column right of its label; the swatch takes `swatch_name` for assistive tools.
// Edits `look` in place; true when a gesture on the swatch or the slider ended this frame.
bool appearance_rows(UiContext& ctx, Appearance& look, std::string_view swatch_name);

}  // namespace cad::ui
