#pragma once
// The standard drawing of a part on a drawing's active sheet: the four standard views at the
// largest scale of the ladder (drawing/standard_drawing_rules.h) at which the sheet still fits
// its paper, their default dimensions and the cylinders' centre marks, centerlines and hole
// callouts. Either the sheet holds all of it or nothing the command touched has changed.
//
// Any thread; the drawing is the caller's, passed by reference for one call.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_view_utilities.h"
#include "drawing/model_cylinders.h"
#include "drawing/standard_drawing_rules.h"
#include "drawing/standard_views.h"

namespace cad {

// What the drawing is made from: the part's hidden-line projection for every standard
// orientation (in model millimetres), whether they are of an exploded assembly (off for a
// part), and the part's cosmetic threads. The caller projects them with the kernel.
struct StandardViewSource {
    std::vector<TypedView> projections;
    std::uint8_t flags = 0;
    std::vector<CylinderMark> threads;
    friend bool operator==(const StandardViewSource&, const StandardViewSource&) = default;
};

// Whether the drawing, as it is at that moment, can be exported (sheet_exports_at_its_scale of
// file_io/pdf_export.h, which the drawing model sits below).
using DrawingExportCheck = std::function<bool(const DrawingDocument& drawing)>;

// Fills the active sheet (which must exist) and answers the chosen ladder scale: the first at
// which `exports` holds for the drawing; or "The new drawing does not fit any supported sheet
// scale with its defaults" with the sheet as it was.
std::expected<double, std::string> create_standard_drawing(DrawingDocument& drawing, const StandardViewSource& source,
                                                           std::span<const ModelCylinder> cylinders,
                                                           const DrawingExportCheck& exports);

}  // namespace cad
