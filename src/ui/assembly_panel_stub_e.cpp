// Placeholder bodies until the pattern, fastener and exploded-view windows are drawn.
#include "ui/assembly_panel_sections.h"

namespace cad::ui {
void component_pattern_dialog(AppState&, UiContext&) {}
void pattern_list_row(UiContext&, AppState&, const PatternId&, std::string_view) {}
void toolbox_fastener_window(AppState&, UiContext&) {}
void explode_steps_panel(UiContext& ctx, AppState& state) { assembly_panel(ctx, state); }
}  // namespace cad::ui
