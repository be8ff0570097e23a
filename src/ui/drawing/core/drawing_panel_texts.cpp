/*
 * Builds display strings from plain values and keeps no state; the status of an applied fit is put
 * together from the same range strings that the limit list gives out, so the two cannot disagree.
 */
#include "ui/drawing/core/drawing_panel_texts.h"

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

std::string applied_fit_text(std::span<const FitDeviation> fits, std::size_t index) {
    const std::string limits = fmt::format("{}", fmt::join(fit_limit_ranges(fits), ", "));
    // The empty case is tested first because front() on an empty span is undefined; with several
    // fits only the first one names the designation, while the limits cover them all.
    const std::string designation = fits.empty() ? std::string() : std::string(fits.front().zone) + fits.front().grade;
    return fmt::format("Applied ISO {} to dimension {} ({} mm)", designation, index + 1, limits);
}

std::vector<DeletedViewRow> deleted_sheet_view_rows(std::span<const DrawingView> views) {
    std::vector<DeletedViewRow> rows;
    rows.reserve(views.size());
    for (const DrawingView& view : views) rows.push_back({ascii_upper(view.name), "view, deleted"});
    return rows;
}

}  // namespace cad
