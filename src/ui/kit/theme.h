#pragma once
// The style step of the whole interface: the program's text sizes and square corners on a style,
// and the installation of a theme (colours, fonts, text styles) into a context. The application
// calls apply_fonts_and_style at start-up and whenever the user picks a theme; everything runs on
// the interface thread. Colours take effect at once, even inside a frame; fonts are rebuilt by
// the font system between frames.
#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

// Writes the seven text styles (small 10, body, button and monospace 12.5, heading 16, "title"
// 14, "display" 18; the last three in the family the heading already uses, the proportional
// family without one) and sets every corner radius and shadow of the visuals to zero. Other text
// styles stay. Applying it twice gives the same style as once.
void apply_text_styles(Style& style);

// Installs a theme: the current style follows `dark`, takes that theme's visuals, and the
// toolkit's colours change now; the program's fonts are registered (in effect from the next
// frame), both styles get the text styles, and the heading-family hook is registered once.
void apply_fonts_and_style(bool dark, UiContext& ctx);

}  // namespace cad::ui
