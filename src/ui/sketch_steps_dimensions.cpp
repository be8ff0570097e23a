#include "ui/sketch_input_steps.h"

#include "ui/app_state.h"
#include "ui/sketch_hit.h"

namespace cad::ui::sketch_steps {

// Label drags, the value editor and its seed arrive with dimension editing; until then there is
// no label to put back and no editor to type into.
bool drop_label_drag_on_escape(AppState&) { return false; }
bool dimension_editor_keys(UiContext&, AppState&, const SketchId&) { return false; }
bool dimension_editor_open(const AppState&) { return false; }
bool label_holds_pointer(const AppState&) { return false; }

// The Smart Dimension pick comes with dimension placement; until then it hovers nothing.
std::optional<SketchHoverHit> dimension_hover_pick(const AppState&, const sketch::Sketch&, Vec2, double) {
    return std::nullopt;
}
// The live value preview comes with dimension editing.
void paint_live_value_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
// Labels come with dimensions; until then none is drawn and none takes the pointer.
bool dimension_labels(UiContext&, Painter&, AppState&, const Rect&, const Plane&, const SketchId&) { return false; }
// The value editor window comes with dimension editing.
void dimension_value_editor_window(UiContext&, AppState&, const Rect&, const SketchId&) {}
// The Smart Dimension click comes with dimension placement.
void sketch_dimension_click(AppState&, const SketchId&, Vec2, double) {}

}  // namespace cad::ui::sketch_steps
