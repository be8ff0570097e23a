#pragma once
// A bill of materials drawn at the sheet's own size (scale 1), with or without extra columns: how
// the tests draw one; the sheet composer draws a page's table at the page's scale.

#include <expected>
#include <vector>

#include "drawing/drawing_tables.h"

namespace cad {

inline std::expected<void, CadError> place_bom_table(DrawingSheet& sheet, const std::vector<BomRow>& rows, double x,
                                                     double y, const std::vector<BomColumn>& extra_columns = {}) {
    return place_bom_table(sheet, rows, x, y, extra_columns, 1.0);
}

}  // namespace cad
