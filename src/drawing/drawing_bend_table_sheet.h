#pragma once
// The annotated flat-pattern sheet the flat-pattern sheet export writes: the part's plain
// flat-pattern sheet, a bend table to the right of the outline, a label B1, B2, ... beside each
// bend line and a title block carrying the thickness and the K-factor. Reads the part document
// and its flat pattern and changes neither; any thread.

#include <expected>
#include <string>

#include "cad_core/error.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

struct BendTableSheet {
    DrawingSheet sheet;
    TitleBlock title_block;
    friend bool operator==(const BendTableSheet&, const BendTableSheet&) = default;
};

// The flat-pattern sheet of `pattern` with a "BEND_TABLE" layer 20 mm right of the outline (a
// title, a header and one row per bend, 5 mm apart), the bend labels on "NOTES", and a title block
// whose project is the document's name and whose part is `name`. Fails, in this order, with the
// flat-pattern drawing's own failure, "flat-pattern drawing: bend graph and bend lines differ"
// (the bends of active features against the pattern's bend lines), "flat-pattern drawing requires
// sheet params", "flat-pattern drawing thickness must be finite and positive", "flat-pattern
// drawing: outline has no finite points", then per bend the failure of its allowance or
// "flat-pattern drawing: bend allowance is invalid" (not a number, infinite or negative).
std::expected<BendTableSheet, CadError> flat_pattern_bend_table_sheet(const Document& document,
                                                                      const FlatPattern& pattern, std::string name);

}  // namespace cad
