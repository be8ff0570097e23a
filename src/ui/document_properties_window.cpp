#include "ui/document_properties_window.h"

#include "ui/choice_lists.h"
#include "ui/widgets.h"

namespace cad::ui {

void document_details_units(UiContext& ctx, AppState& state) {
    UnitSystem units = state.part.units;
    if (labelled_combo_begin(ctx, "Units", "document_units", unit_system_name(units))) {
        const auto entries = document_unit_choices();
        choice_list(ctx, units, std::span<const Choice<UnitSystem>>(entries));
        combo_end();
    }
    if (units != state.part.units) change_document_units(state, units);
}

}  // namespace cad::ui
