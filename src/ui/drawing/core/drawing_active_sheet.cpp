/*
 * Composes the active sheet from a collected snapshot of the drawing, with the caller's revision
 * rows in place of the page's own.
 */
#include "ui/drawing/core/drawing_active_sheet.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <vector>

#include "drawing/dimension_auto.h"
#include "drawing/dimension_text.h"
#include "drawing/engineering_page.h"
#include "drawing/sheet_composer.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

std::expected<DrawingSheet, std::string> compose_active_sheet(const DrawingModeState& state,
                                                              std::span<const RevisionRow> rows) {
    // The snapshot is a local value, so replacing the revision table below leaves the caller's
    // state as it was. `rows` are copied into it and need to live only for this call.
    DrawingDocument snapshot = collect_drawing_sheets(state);
    DrawingSheetPage& page = snapshot.sheets[snapshot.active_sheet];
    page.revision_table.assign(rows.begin(), rows.end());
    auto sheet = compose_sheet(page);
    if (!sheet) return std::unexpected("Drawing could not render: " + sheet.error().to_string());
    return std::move(*sheet);
}

}  // namespace cad::ui
