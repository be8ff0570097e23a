/*
 * Switches the editor between part and sketch mode. Mode and active sketch change as a pair:
 * entering sets both, and leaving clears the sketch. The pick filter is passed on exactly as
 * stored.
 */
#include "ui/sketch_mode_switch.h"

#include "ui/app_state.h"

namespace cad::ui {

// Placeholders until sketch mode lands.
void add_feature(AppState&, FeatureDef, std::string_view) {}
void enter_sketch_mode(AppState& state, const SketchId& sketch) {
    state.editor_mode = EditorMode::Sketch;
    state.active_sketch = sketch;
}
void exit_sketch(AppState& state) {
    state.editor_mode = EditorMode::Part;
    state.active_sketch.reset();
}
PickFilter effective_pick_filter(const AppState& state) { return state.pick_filter; }
void new_sketch_on_plane_index(AppState&, std::uint8_t) {}
void set_global_value(AppState&, std::string_view, std::string) {}

}  // namespace cad::ui
