/*
 * Judges the fit by composing the whole page and looking only at whether that succeeded, so a page
 * that fails to compose for another reason also counts as not fitting.
 */
#include "drawing/sheet_fit.h"

#include <fmt/format.h>

#include "drawing/drawing_layout.h"
#include "drawing/engineering_page.h"

namespace cad {

bool active_page_composes(const DrawingDocument& document) {
    if (document.active_sheet >= document.sheets.size()) return false;
    // Page numbers start at 1: index 0 of three sheets composes as page 1 of 3.
    return compose_engineering_page(document.sheets[document.active_sheet], document.active_sheet + 1,
                                    document.sheets.size())
        .has_value();
}

bool sheet_fits_paper(SheetFormatStyle style, const DrawingDocument& document) {
    if (style != SheetFormatStyle::Engineering) return true;
    return active_page_composes(document);
}

std::string placement_fit_message(const DrawingDocument& document, bool fits_paper, std::string_view text) {
    if (fits_paper) return std::string(text);
    // An active index past the sheets gets the label of scale 1.0.
    const double scale =
        document.active_sheet < document.sheets.size() ? document.sheets[document.active_sheet].pdf_options.scale : 1.0;
    return fmt::format(
        "{}, but the sheet no longer fits its paper at {}; move it, or use Fit sheet scale or larger paper", text,
        format_scale_label(scale));
}

}  // namespace cad
