#pragma once
// Two small texts the drawing panels show: the limit ranges reported after an ISO fit is applied
// to a dimension, and the rows that list a sheet's views when the sheet is about to be deleted.
// Plain functions over plain values, any thread; the dimension block of the properties panel and
// the delete confirmation show them.

#include <span>
#include <string>
#include <vector>

#include "drawing/dimension_text.h"
#include "drawing/drawing_ir.h"

namespace cad {

// One "{low}..{high}" per fitted size: the nominal plus each deviation in its stored order,
// written by format_trimmed_number (-0.025 and 0 on 10 give "9.975..10").
std::vector<std::string> fit_limit_ranges(std::span<const FitDeviation> fits);

// A view of the sheet being deleted, as the confirmation lists it: its name in ASCII capitals
// (other characters unchanged) and what happens to it.
struct DeletedViewRow {
    std::string name;
    std::string note;  // "view, deleted"
    friend bool operator==(const DeletedViewRow&, const DeletedViewRow&) = default;
};
std::vector<DeletedViewRow> deleted_sheet_view_rows(std::span<const DrawingView> views);

}  // namespace cad
