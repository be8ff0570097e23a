#pragma once
// Small layout pieces that the chrome's dialog bodies share: a separator with room around it, a
// de-emphasised label, and a row of a label and the combo box it names. Interface thread, inside
// a toolkit window.
#include <string_view>

#include "ui/kit/context.h"

namespace cad::ui {

// A separator with `spacing` points shared above and below it.
void spaced_separator(float spacing = 6.0f);

// A label in the theme's weak text colour that cannot be clicked, wrapped at the window's edge
// unless told otherwise (menus size themselves to their rows).
void weak_label(UiContext& ctx, std::string_view text, bool wrap = true);

// A row of a label and a combo box after it, the combo box named by the label for assistive
// tools; returns true while its popup is open (then call combo_end).
bool labelled_combo_begin(UiContext& ctx, std::string_view label, std::string_view id, std::string_view preview,
                          bool enabled = true);

}  // namespace cad::ui
