#include "drawing/sheet_fit.h"

#include "drawing/engineering_page.h"

namespace cad {

bool active_page_composes(const DrawingDocument& document) {
    if (document.active_sheet >= document.sheets.size()) return false;
    return compose_engineering_page(document.sheets[document.active_sheet], document.active_sheet + 1,
                                    document.sheets.size())
        .has_value();
}

bool sheet_fits_paper(SheetFormatStyle style, const DrawingDocument& document) {
    if (style != SheetFormatStyle::Engineering) return true;
    return active_page_composes(document);
}

}  // namespace cad
