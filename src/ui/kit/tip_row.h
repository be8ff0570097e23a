#pragma once
// A tip row: a short heading with a sentence or two below it, as the getting-started steps of the
// dialogs show them one after another. The caller's wrap position, when it set one, wraps both
// texts. User-interface thread, inside a toolkit window.

#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/painter.h"

namespace cad::ui {

inline constexpr float kTipTextSize = 12.5f;
inline constexpr float kTipRowGap = 8.0f;

// The muted colour of a tip's body in dark or light visuals.
Color32 tip_body_colour(bool dark_visuals);

// The heading in the strong style, the body in the muted colour of the current visuals, then
// 8 points of space before whatever follows.
void tip_row(UiContext& ctx, std::string_view heading, std::string_view body);

}  // namespace cad::ui
