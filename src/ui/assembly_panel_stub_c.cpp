// Placeholder body until the component tree is drawn.
#include "ui/assembly_panel_sections.h"

namespace cad::ui {
void component_tree(UiContext&, AppState&) {}
}  // namespace cad::ui
