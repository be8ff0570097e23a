#include "support/dimension_input_guard.h"

#include "ui/sketch/sketch_dimension_values.h"

namespace cad::ui {

bool guard_dimension_input(AppState& state, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text) {
    if (state.editor_mode == EditorMode::Assembly) {
        state.status_text = "Dimension input is unavailable in an assembly";
        return false;
    }
    return edit_sketch_dimension(SketchContext{state}, sketch, dimension, text);
}

}  // namespace cad::ui
