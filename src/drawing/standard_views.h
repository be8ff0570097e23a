#pragma once
// The first views of a drawing page: four hidden-line projections of a model (front, top, right
// and isometric) laid out on a fixed grid of cells, the isometric one shrunk to fit beside the
// others, their edges moved onto the sheet, and the standard-view record that later edits and
// the composer check again. All lengths are millimetres: projections arrive in model
// millimetres at scale 1, margins are paper millimetres. Pure functions; any thread.

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

struct TypedViewEdge {
    std::vector<Point2> points;  // model units in the view's projection plane
    bool hidden = false;
    friend bool operator==(const TypedViewEdge&, const TypedViewEdge&) = default;
};

// One projection of the model, by its orientation.
struct TypedView {
    std::string name;
    std::vector<TypedViewEdge> edges;
    StandardViewOrientation orientation = StandardViewOrientation::Front;
    friend bool operator==(const TypedView&, const TypedView&) = default;
};

// Paper millimetres kept free around a view for its dimensions and label.
struct ViewMargins {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    friend bool operator==(const ViewMargins&, const ViewMargins&) = default;
};

using ViewMarginFunction = std::function<ViewMargins(const TypedView&)>;

struct StandardDrawing {
    DrawingSheet sheet;              // "VISIBLE" then "HIDDEN"
    std::vector<DrawingView> views;  // ids 0 to 3 in input order
    StandardViews standard_views;
    friend bool operator==(const StandardDrawing&, const StandardDrawing&) = default;
};

// Each point p as scale × p + offset; none is dropped.
std::vector<Point2> scale_offset_points(std::span<const Point2> points, double scale, Point2 offset);

// The margins a view gets unless the caller supplies its own: less for a compact view (an
// isometric one by name, or any view of an exploded drawing), more beside circles.
ViewMargins default_view_margins(const TypedView& view, bool exploded);

// The margins of a default drawing's standard view, by its orientation: room for the dimensions
// the defaults put on each side, more where a circle will get a diameter, and on the right of
// the front view unless its right edge runs up to its top.
ViewMargins standard_view_margins(StandardViewOrientation orientation, const std::vector<TypedViewEdge>& edges);

// `sheet_scale` is paper millimetres per model millimetre (finite and positive); a fixed
// layout keeps the cells and scale a page recorded.
std::expected<StandardDrawing, CadError> build_standard_views(const std::vector<TypedView>& views, bool exploded,
                                                              bool first_angle,
                                                              const std::optional<StandardViewLayout>& fixed_layout,
                                                              double sheet_scale, const ViewMarginFunction& margins);
std::expected<StandardDrawing, CadError> create_standard_views(const std::vector<TypedView>& views, bool exploded,
                                                               bool first_angle,
                                                               const std::optional<StandardViewLayout>& fixed_layout,
                                                               double sheet_scale);

// The page's standard-view record against its views: scales, cells, a standard grid and the
// gutters between cells.
std::expected<void, CadError> validate_standard_views(const StandardViews& standard,
                                                      const std::vector<DrawingView>& views);

}  // namespace cad
