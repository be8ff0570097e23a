#pragma once
// Whether the active page of a drawing still fits its paper: an Engineering page must compose as
// the numbered page of its sheet count (engineering_page.h); a page of another style always fits.
// The placements of new views, the sheet scale's fit and the exports ask it. Pure functions, any
// thread.

#include <string>
#include <string_view>

#include "drawing/drawing_ir.h"

namespace cad {

// Whether `document`'s active page composes as an Engineering page (numbered active index + 1 of
// the sheet count); false for an active index past the sheets.
bool active_page_composes(const DrawingDocument& document);

// Whether `document`'s active page fits its paper when the page being edited is of the style
// `style`: always unless it is Engineering, else exactly when the page composes.
bool sheet_fits_paper(SheetFormatStyle style, const DrawingDocument& document);

// The status text of a placement: `text` while the sheet fits, else "{text}, but the sheet no
// longer fits its paper at {scale}; move it, or use Fit sheet scale or larger paper" with the
// scale label of `document`'s active page.
std::string placement_fit_message(const DrawingDocument& document, bool fits_paper, std::string_view text);

}  // namespace cad
