#pragma once
// Small builders of drawing values for the sheets the application makes from a model: the
// standard views of a model laid out on a 2 x 2 grid as "VISIBLE" and "HIDDEN" geometry with one
// view record each, an empty named layer appended for filling, and an empty sheet page. Pure
// functions; any thread.

#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/projected_polyline.h"

namespace cad {

// A projected view by name ("Front", "Right", "Top", "Iso" ...).
struct NamedProjectedView {
    std::string name;
    std::vector<ProjectedPolyline> polylines;
    friend bool operator==(const NamedProjectedView&, const NamedProjectedView&) = default;
};

struct SheetViewLayers {
    std::vector<Layer> layers;       // "VISIBLE", "HIDDEN"
    std::vector<DrawingView> views;  // one per input view, in input order
    friend bool operator==(const SheetViewLayers&, const SheetViewLayers&) = default;
};

// Lays the views out on a 2 x 2 grid by the orientation their names give (front bottom left,
// right bottom right, top above the front, isometric above the right; another name takes its
// list position, at most the fourth cell). Each view's lower-left corner lands 10 mm inside its
// cell; the cells are as wide as the widest view of the left column and as high as the highest
// of the bottom row, plus a gap of 36.4 (across) and 31.9 (up) paper millimetres at
// `paper_scale`, never less than 40 model millimetres. Points that are not finite are dropped,
// and so are polylines left with fewer than two points; a view with no finite point gets no
// edges and leaves the grid alone. Several views in one cell overlap.
SheetViewLayers layout_sheet_view_layers(const std::vector<NamedProjectedView>& views, bool exploded,
                                         double paper_scale);

// An empty Legacy page: automatic paper at scale 1, empty title block, nothing on it.
DrawingSheetPage new_sheet_page(std::string name, SheetFormat format);

}  // namespace cad
