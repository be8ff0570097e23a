// Placeholder bodies until the display-state, configuration and interference sections are drawn.
#include "ui/assembly_panel_sections.h"

namespace cad::ui {
void display_states_section(UiContext&, AppState&) {}
void configuration_row(UiContext&, AppState&) {}
void new_configuration_row(UiContext&, AppState&) {}
void interference_section(UiContext&, AppState&) {}
}  // namespace cad::ui
