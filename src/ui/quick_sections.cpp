#include "ui/quick_sections.h"

namespace cad::ui {

// STAND-IN: the sections' bodies come with the quick feature sections.
void face_section(UiContext&, AppState&) {}
void edge_section(UiContext&, AppState&) {}
void helix_section(UiContext&, AppState&) {}

}  // namespace cad::ui
