#include "ui/sketch_entity_properties.h"

namespace cad::ui {

// STAND-IN: the sections come with the sketch entity properties.
void sketch_entity_properties(UiContext&, AppState&) {}

}  // namespace cad::ui
