// Placeholder body until the mate editor is drawn.
#include "ui/assembly_panel_sections.h"

namespace cad::ui {
void mate_editor(UiContext&, AppState&) {}
}  // namespace cad::ui
