#pragma once
// Small layout pieces that the chrome's dialog bodies share: a separator with room around it, a
// de-emphasised label, and a row of a label and the combo box it names. Interface thread, inside
// a toolkit window.
#include <cstddef>
#include <optional>
#include <span>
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

// The choice that a value typed into the combo box `id` names: one of `choices` as shown, case and
// the spaces around it aside; none when nothing was typed this frame or the text names none. The
// box is marked as taking typed values, as a screen reader's user types into a combo box. Call it
// right after the combo box, with the id the box has outside its popup.
std::optional<std::size_t> typed_combo_choice(UiContext& ctx, WidgetId id, std::span<const std::string_view> choices);

}  // namespace cad::ui
