#pragma once
// The single-line field of a text that is typed over several frames and stored only when the
// user confirms it: Enter in the field, or a whole value set by an assistive tool. Leaving the
// field any other way keeps the text pending and stores nothing. The Equations grid and the
// Design Table cells use it. UI thread, inside a toolkit window.

#include <string>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/part/core/table_edit_state.h"

namespace cad::ui {

// Draws the field bound to `pending.text` under the toolkit id `id`, named `accessible_name` for
// assistive tools, `width` points wide (negative: up to the right edge less that much, 0: the
// toolkit's own); true when the text is to be committed in this frame.
bool pending_text_field(UiContext& ctx, std::string_view id, std::string_view accessible_name, PendingText& pending,
                        float width = 0.0f);

// Whether a text field of the toolkit holds the keyboard (as of the start of this frame).
bool text_field_holds_keyboard();

}  // namespace cad::ui
