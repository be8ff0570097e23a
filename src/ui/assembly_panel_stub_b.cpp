// Placeholder bodies until the panel and its mates list are drawn.
#include "ui/assembly_panel_sections.h"

namespace cad::ui {
void assembly_panel(UiContext&, AppState&) {}
void mates_list(UiContext&, AppState&) {}
void mate_row_detail(UiContext&, AppState&, const MateId&, bool, std::string_view, std::string_view, std::string_view) {}
}  // namespace cad::ui
