/*
 * Turns a dimension edit away while the session is in assembly mode, leaving only a status text,
 * and otherwise returns the answer of edit_sketch_dimension.
 */
#include "support/dimension_input_guard.h"

#include "ui/sketch/sketch_dimension_values.h"
#include "ui/state/document_session.h"

namespace cad::ui {

bool guard_dimension_input(SketchContext context, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text) {
    if (context.session.editor_mode == EditorMode::Assembly) {
        context.status_text = "Dimension input is unavailable in an assembly";
        return false;
    }
    return edit_sketch_dimension(context, sketch, dimension, text);
}

}  // namespace cad::ui
