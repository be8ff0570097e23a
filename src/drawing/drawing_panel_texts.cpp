/*
 * Makes one display string or row per input element, in input order, so an empty span gives an
 * empty vector and entry k belongs to element k of what was passed.
 */
#include "drawing/drawing_panel_texts.h"

#include <fmt/format.h>

#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"

namespace cad {

std::vector<std::string> fit_limit_ranges(std::span<const FitDeviation> fits) {
    std::vector<std::string> ranges;
    ranges.reserve(fits.size());
    for (const FitDeviation& f : fits)
        ranges.push_back(fmt::format("{}..{}", format_trimmed_number(f.nominal_mm + f.lower_mm),
                                     format_trimmed_number(f.nominal_mm + f.upper_mm)));
    return ranges;
}

std::vector<DeletedViewRow> deleted_sheet_view_rows(std::span<const DrawingView> views) {
    std::vector<DeletedViewRow> rows;
    rows.reserve(views.size());
    // Views with equal names give equal rows; nothing is merged.
    for (const DrawingView& view : views) rows.push_back({ascii_upper(view.name), "view, deleted"});
    return rows;
}

}  // namespace cad
