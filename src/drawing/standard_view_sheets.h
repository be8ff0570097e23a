#pragma once
// The standard views of a model's shapes: the four hidden-line projections (Front, Top, Right,
// Isometric) through the kernel, the standard sheet of a part made from them at scale 1, the same
// views laid out on drawing mode's 2 x 2 grid, and the finishing steps every freshly built sheet of
// standard views gets: the cosmetic thread marks on "HIDDEN" and the captions of labelled views
// on "VIEW_LABELS". New Drawing, Standard 3 View and the re-projection of a sheet call them.
//
// Any thread. Shapes passed in stay the caller's.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "document/rebuild_planes.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_sheet_builders.h"
#include "drawing/drawing_view_utilities.h"
#include "drawing/standard_views.h"
#include "geometry/kernel.h"

namespace cad {

// The four projections in the order Front, Top, Right, Isometric (names "front", "top", "right",
// "iso"), in model millimetres, and whether they show an exploded assembly.
struct StandardViewSet {
    std::vector<TypedView> views;
    bool any_exploded = false;
    friend bool operator==(const StandardViewSet&, const StandardViewSet&) = default;
};

// The kernel's frame of a standard orientation seen from `distance` before the model centre's
// projection on the line of sight through the origin, so that view coordinates are the plain
// projections of model coordinates.
HlrView standard_projection_frame(StandardViewOrientation orientation, const Vec3& centre, double distance);

// The shapes projected in the four orientations, around the centre of their vertices' box (the
// origin at a distance of 401 when no shape has a vertex). A shape whose topology cannot be
// described only drops out of the box. "Drawing projection failed: {}" with the kernel's text.
// Exploded as the caller says: any_component_exploded for the tab's own model. Any thread.
std::expected<StandardViewSet, std::string> standard_view_layout(GeometryKernel& kernel,
                                                                 std::span<const ShapeHandle> shapes,
                                                                 bool any_exploded);
// The cosmetic threads of the rebuilt part as marks: an end-on ring, and side lines over the
// thread's depth when it has one.
std::vector<CylinderMark> cosmetic_thread_marks(std::span<const CosmeticThreadRing> rings);
// Appends a fresh "VIEW_LABELS" layer (a second call adds a second one) with the caption of every
// labelled view that has edges: 2.5 high, its left end at the view's leftmost point, 22 mm below
// its lowest point.
void refresh_view_labels(DrawingSheet& sheet, std::span<const DrawingView> views);

// The thread marks drawn into each standard view on "HIDDEN": projection i belongs to view i, and
// the view's placement is read off the first point of its first edge and of the projection's
// first edge. A view or projection without points gets none.
void add_cosmetic_thread_marks(DrawingSheet& sheet, std::span<const TypedView> projections,
                               std::span<const DrawingView> views, std::span<const CylinderMark> marks);

// The standard sheet of projections already made, at scale 1, third angle, all four views kept,
// with thread marks (none for an assembly) and view labels. "Standard drawing projection failed:
// {}" when the sheet cannot be built.
std::expected<StandardDrawing, std::string> standard_drawing_sheet(const StandardViewSet& set,
                                                                   std::span<const CylinderMark> threads,
                                                                   bool assembly);

// The shapes projected and laid out on the 2 x 2 grid of drawing mode (layout_sheet_view_layers)
// at the sheet scale, with thread marks (not for an assembly) and view labels; for a caller that
// knows the sheet scale, whether the views show an
// exploded assembly and whether they are an assembly's (which has no thread marks).
struct SheetViewsLook {
    double scale = 1.0;
    bool any_exploded = false;
    bool assembly = false;
};
std::expected<SheetViewLayers, std::string> layout_sheet_views(GeometryKernel& kernel,
                                                               std::span<const ShapeHandle> shapes,
                                                               std::span<const CylinderMark> threads,
                                                               const SheetViewsLook& look);

}  // namespace cad
