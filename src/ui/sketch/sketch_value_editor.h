#pragma once
// The value editor of a sketch dimension: the box in which a value is typed (its content and what
// it reports), the floating window that holds it beside the dimension's label, and the keys
// typed over the view while no field has the focus. UI thread.

#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "ui/kit/geometry.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;

// The box's text and its one-frame reports; the host clears the reports before showing it.
struct SketchValueBoxRequest {
    std::string value_text;
    bool focus_request = false;
    std::optional<std::string> error_text;
    bool changed = false;
    // Keys edited the focused field this frame, even when the text came out as it was: a value
    // typed over the same shown value is still typed.
    bool typed = false;
    bool apply = false;
    bool cancel = false;
};
void sketch_value_box(SketchValueBoxRequest& request, UiContext& ctx);

// Where the editor window goes: below the dimension's label, above it when there is no room
// below, centred in the view without a label; kept inside the view.
Pos2 editor_window_position(const Rect& view, const std::optional<Rect>& label, Pos2 size);

// The editor window of one frame.
void dimension_editor_window(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch);

// Typed text, Enter, Backspace and Escape with no field focused; true when Escape closed the
// editor.
struct EditorKeys {
    std::string text;
    bool enter = false;
    bool backspace = false;
    bool escape = false;
};
bool dimension_editor_type(SketchContext context, const SketchId& sketch, const EditorKeys& keys);

}  // namespace cad::ui
