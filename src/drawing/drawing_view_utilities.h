#pragma once
// Small operations of the drawing model that commands, exporters and view code call: the
// revision table placed beside a drawing, hidden marks of cylindrical features and whether a
// projection holds a circle. Sheet millimetres; 3-vectors in model coordinates. Pure functions;
// any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "drawing/drawing_ir.h"
#include "drawing/standard_views.h"
#include "geometry/kernel_values.h"

namespace cad {

// One cylindrical feature to mark in a view.
struct CylinderMark {
    bool show_side = false;
    double length = 0;
    Vec3 center{};
    Vec3 axis{};
    double radius = 0;
    friend bool operator==(const CylinderMark&, const CylinderMark&) = default;
};

// The revision table at (largest x + 20, largest y) of the sheet's content, or at the origin of
// an empty sheet; nothing without rows.
std::expected<void, CadError> place_revision_table_beside(DrawingSheet& sheet, const std::vector<RevisionRow>& rows);

// Hidden marks into "HIDDEN": a three-quarter arc for a feature seen end on (its axis within
// about 18° of the line of sight), two side lines for one seen from the side when it asks for
// them. Each centre is projected on the view's axes, scaled by `scale` and moved by `offset`.
void hidden_cylinder_marks(DrawingSheet& sheet, const std::vector<CylinderMark>& marks, const HlrView& frame,
                           Point2 offset, double scale);

// True as soon as one edge that is not hidden is a tessellated circle or arc.
bool has_circular_visible_edge(const std::vector<TypedViewEdge>& edges);

}  // namespace cad
