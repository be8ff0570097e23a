/*
 * Offers the part's unit system in a combo that works on a local copy, and passes a change to
 * change_document_units.
 */
#include "ui/document_properties_window.h"

#include "ui/choice_lists.h"

namespace cad::ui {

void document_details_units(UiContext& ctx, AppState& state) {
    UnitSystem units = state.part.units;
    if (choice_combo(ctx, "Units", "document_units", unit_system_name(units), units, document_unit_choices))
        change_document_units(state, units);
}

}  // namespace cad::ui
