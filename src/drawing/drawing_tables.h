#pragma once
// The tables of texts a drawing sheet carries beside its views: the bill of materials (ruled,
// with optional extra property columns) and the check of a page's stored BOM snapshot, the
// revision history, the cell texts of feature control frames with their characteristic symbols,
// and the numbered general-notes band of the engineering sheet. Pure functions over the sheet
// records; any thread.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "document/bom.h"
#include "drawing/drawing_ir.h"

namespace cad {

// ---- bill of materials ----

// ("DESCRIPTION", "Description"): the description has a fixed column of its own, so a table
// given this column shows no extra column for it.
BomColumn description_bom_column();

// Appends the table to the layer "BOM"; (x, y) is the top left of the title line, every offset
// is paper millimetres divided by `scale` (finite and positive), text heights are not scaled.
// Nothing is appended when it fails ("assembly drawing: BOM origin is not finite",
// "assembly drawing: BOM rows need positive item and quantity").
std::expected<void, CadError> place_bom_table(DrawingSheet& sheet, const std::vector<BomRow>& rows, double x, double y,
                                              const std::vector<BomColumn>& extra_columns, double scale);
// Unique nonzero items, positive quantities, a finite origin, and component items that name rows.
std::expected<void, CadError> validate_drawing_bom(const DrawingBom& bom);

// ---- revision history ----

// The title, the header and one line of four texts per row, downwards from (x, y), in the layer
// "REVISION_TABLE"; no rows draw nothing, whatever the origin.
std::expected<void, CadError> place_revision_table(DrawingSheet& sheet, const std::vector<RevisionRow>& rows, double x,
                                                   double y);

// ---- feature control frames ----

// The text one frame cell shows, its words joined by single blanks. The `characteristic` (first)
// cell shows the symbol of a known characteristic name, in any case of a-z and with its words
// apart by blanks, "-" or "_"; in the other cells a modifier letter after the first word, alone
// or in parentheses ("M", "(m)"), becomes its circled symbol.
std::string gdt_frame_texts(std::string_view text, bool characteristic);

// Every segment through gdt_frame_texts, the first one as the characteristic cell.
std::vector<std::string> collect_frame_cell_texts(const std::vector<std::string>& segments);

// ---- engineering notes band ----

// The notes as a numbered list with hanging indents under "NOTES:" at (12, 80), wrapped on a
// 1.5 mm character grid to `width`, at most four lines; the layer is unchanged on failure.
std::expected<void, CadError> layout_notes_band(Layer& layer, std::string_view notes, double width);

}  // namespace cad
