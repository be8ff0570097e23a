#pragma once
// Model points on the standard views of a sheet, and the drawn circle of a hole among a view's
// edges: what the standard drawing and the hole callouts need to put a mark where a model
// feature appears. Lengths on the sheet are sheet units (model millimetres before the view
// scale). Pure functions over their arguments; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/vec.h"
#include "drawing/drawing_ir.h"

namespace cad {

// How one standard view shows the model: a model point P lands on the sheet at
// ((P·horizontal - model_min.x) · scale + sheet_min.x, (P·vertical - model_min.y) · scale +
// sheet_min.y).
struct StandardViewMapping {
    const DrawingView* view = nullptr;  // into the views the mapping was made from
    Vec3 direction{0, 0, 0};            // the viewing direction
    Vec3 horizontal{0, 0, 0};           // the model direction along sheet x
    Vec3 vertical{0, 0, 0};             // the model direction along sheet y
    Point2 sheet_min;                   // the lower-left corner of the view's finite edge points
    Point2 model_min;                   // the model's lower-left corner in the view's basis
    double scale = 1;
};

// The sheet point of the model point `p`.
Point2 map_to_sheet(const StandardViewMapping& mapping, const Vec3& p);

// Nothing when the record names no view or no model corner for the orientation, when that view
// is not among `views`, has no finite edge point, is broken, or has a scale that is not finite
// and positive: the model-to-sheet relation is then unknown.
std::optional<StandardViewMapping> standard_view_mapping(std::span<const DrawingView> views,
                                                         const StandardViews& standard,
                                                         StandardViewOrientation orientation);

// The mappings of Top, Front and Right, in that order, without those that have none.
std::vector<StandardViewMapping> standard_view_mappings(std::span<const DrawingView> views,
                                                        const StandardViews& standard);

struct ViewCircle {
    Point2 center;
    std::uint64_t edge = 0;  // index into the view's edges
    double radius = 0;       // sheet units
};

// The edge of the view that draws a circle of model radius `radius` about `center` (sheet
// units) at view scale `view_scale`: an edge of at least five points, every one within a quarter
// of the scale of the circle through its first, third and two-thirds points, whose radius and
// centre together miss by at most half the scale. A visible edge beats a hidden one; otherwise
// the closer fit wins and the earlier edge wins ties.
std::optional<ViewCircle> find_view_circle(std::span<const ViewEdge> edges, double view_scale, Point2 center,
                                           double radius);

// Three decimals at most, trailing zeros and point dropped, never "-0": "10", "6.5", "0.001".
std::string format_length_text(double length);

}  // namespace cad
