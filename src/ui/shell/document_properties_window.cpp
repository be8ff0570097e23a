/*
 * Draws the session's unit line and unit combo, a separator, then the editable property rows, top
 * to bottom.
 */
#include "ui/shell/document_properties_window.h"

#include <fmt/format.h>

#include "ui/kit/choice_lists.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/shell/properties_sections.h"

namespace cad::ui {

void document_details_units(UiContext& ctx, DocumentSession& session) {
    label(ctx, "Document details", kHeadingStyle);
    hint_text_label(ctx, fmt::format("Units: {}", unit_system_name(session.part.units)));
    // The combo works on this copy; the document's own unit is changed only through
    // change_document_units.
    UnitSystem units = session.part.units;
    if (choice_combo(ctx, "Units", "document_units", unit_system_name(units), units, document_unit_choices))
        change_document_units(session, units);
    spaced_separator(6.0f);
    property_rows_editor(ctx, session);
}

}  // namespace cad::ui
