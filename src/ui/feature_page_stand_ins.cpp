/*
 * Gives the sheet-metal sections bodies that draw nothing. The bool results are false, meaning no
 * change, and that holds: the definitions, parameters and relief flags passed by reference keep
 * the caller's values.
 */
#include "ui/feature_page_stand_ins.h"

namespace cad::ui {

bool convert_to_sheet_metal_section(UiContext&, AppState&, FeatureDef&, SheetParams*, bool&, std::size_t) {
    return false;
}
bool sheet_metal_setup_section(UiContext&, SheetParams&, bool&, UnitSystem) { return false; }
bool flange_relief_section(UiContext&, FeatureDef&, double, Relief) { return false; }
bool miter_flange_options(UiContext&, MiterFlange&, double) { return false; }
bool sketched_bend_section(UiContext&, SketchedBend&, std::string_view) { return false; }
bool sketched_jog_section(UiContext&, SketchedJog&, std::string_view) { return false; }
void pm_selection_prompt(UiContext&, const AppState&, std::uint8_t) {}

}  // namespace cad::ui
