#pragma once
// Small texts the drawing panels show: the limit ranges and the status reported after an ISO fit
// is applied to a dimension, and the rows that list a sheet's views when the sheet is about to be deleted.
// Plain functions over plain values, any thread; the dimension block of the properties panel and
// the delete confirmation show them.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "drawing/dimension_text.h"
#include "drawing/drawing_ir.h"

namespace cad {

// One "{low}..{high}" per fitted size: the nominal plus each deviation in its stored order,
// written by format_trimmed_number (-0.025 and 0 on 10 give "9.975..10").
std::vector<std::string> fit_limit_ranges(std::span<const FitDeviation> fits);
// The status after a fit is applied to dimension `index` (counted from 0, shown from 1): "Applied
// ISO H7 to dimension 2 (20..20.021 mm)", its ranges joined with ", ", the designation the first
// fit's zone and grade (none without fits).
std::string applied_fit_text(std::span<const FitDeviation> fits, std::size_t index);

// A view of the sheet being deleted, as the confirmation lists it: its name in ASCII capitals
// (other characters unchanged) and what happens to it.
struct DeletedViewRow {
    std::string name;
    std::string note;  // "view, deleted"
    friend bool operator==(const DeletedViewRow&, const DeletedViewRow&) = default;
};
std::vector<DeletedViewRow> deleted_sheet_view_rows(std::span<const DrawingView> views);

}  // namespace cad
