#pragma once
// Small operations of the drawing model that commands, exporters and view code call: the sheet
// of an assembly drawing, the revision table placed beside a drawing, the frame of a model view
// seen from an eye point, hidden marks of cylindrical features, whether a projection holds a
// circle, and a standard view's edges mirrored for another frame convention. Sheet
// millimetres; 3-vectors in model coordinates. Pure functions; any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_tables_assembly.h"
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

struct ModelViewFrame {
    Vec3 right{};
    Vec3 sight{};
    friend bool operator==(const ModelViewFrame&, const ModelViewFrame&) = default;
};

// A fresh sheet with the assembly's BOM table and balloons; the rows themselves are dropped.
std::expected<DrawingSheet, CadError> assembly_drawing_sheet(const AssemblyDoc& assembly,
                                                             const std::filesystem::path& base_folder,
                                                             const std::vector<ComponentBalloon>& balloons,
                                                             const HlrView& view);

// The revision table at (largest x + 20, largest y) of the sheet's content, or at the origin of
// an empty sheet; nothing without rows.
std::expected<void, CadError> place_revision_table_beside(DrawingSheet& sheet, const std::vector<RevisionRow>& rows);

// Looking from `eye` at `target`, right as level as the up hint allows; none when the two points
// coincide or the numbers are not finite.
std::optional<ModelViewFrame> model_view_frame(const Vec3& eye, const Vec3& target, const Vec3& up);

// Hidden marks into "HIDDEN": a three-quarter arc for a feature seen end on (its axis within
// about 18° of the line of sight), two side lines for one seen from the side when it asks for
// them. Each centre is projected on the view's axes, scaled by `scale` and moved by `offset`.
void hidden_cylinder_marks(DrawingSheet& sheet, const std::vector<CylinderMark>& marks, const HlrView& frame,
                           Point2 offset, double scale);

// True as soon as one edge that is not hidden is a tessellated circle or arc.
bool has_circular_visible_edge(const std::vector<TypedViewEdge>& edges);

// The standard view, projected in the eye frame of its orientation, as it looks in `frames`: a
// copy with its finite points mirrored about their box where an axis turns round; none when the
// line of sight itself changes (the view must be projected again) or it has no finite point.
std::optional<DrawingView> remirror_standard_view(const DrawingView& view, StandardViewOrientation orientation,
                                                  ViewFrames frames);

}  // namespace cad
