#pragma once
// The pages a drawing makes from a part read from its file and rebuilt: the active sheet's views
// projected again from it, and a new sheet of its standard views beside the active one. Kernel
// work on the values handed in, for any thread; the part's shapes stay its rebuild's.

#include <expected>
#include <span>
#include <string>

#include "document/document.h"
#include "document/rebuild_records.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel.h"

namespace cad {

// A part read and rebuilt, as the pages made from it read it.
struct RebuiltPart {
    const Document& document;
    const RebuildState& rebuild;
    std::span<const ShapeHandle> visible;  // the visible rebuilt bodies, in body order
    bool sections = true;                  // false when a body is swept: its sections keep their geometry
};

// `current` with its views projected again from the part, its flat-pattern view unfolded again,
// its bill of materials and cylinder annotations brought up to date, `record` as its source and
// the part's properties for its title block; the sheet is no longer stale.
std::expected<DrawingSheetPage, std::string> page_reprojected_from_part(GeometryKernel& kernel, const RebuiltPart& part,
                                                                        DrawingSource record,
                                                                        const DrawingSheetPage& current);

// A new page of the part's standard views at `current`'s scale, with `current`'s format, style,
// projection convention and title block, its shading of the ISO view and its flat-pattern view
// when `current` has them, and `record` as its source. "The saved source produced no drawing
// edges" when no view has an edge.
std::expected<DrawingSheetPage, std::string> new_page_from_part(GeometryKernel& kernel, const RebuiltPart& part,
                                                                DrawingSource record, const DrawingSheetPage& current);

}  // namespace cad
