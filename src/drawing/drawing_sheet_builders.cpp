/*
 * Places projected views on a sheet in two passes. The first finds each view's cell and bounding
 * box, and from them the column and row pitch; the second shifts the points into the cell and
 * stores them twice, as polylines in a layer and as edges of the view record. The passes share the
 * cells and bounds lists by input index, so both lists need an entry for every view, even one with
 * nothing to draw.
 */
#include "drawing/drawing_sheet_builders.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "drawing/sheet_point_checks.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

struct Bounds {
    Point2 min;
    Point2 max;
};

std::optional<Bounds> finite_bounds(const NamedProjectedView& view) {
    std::optional<Bounds> out;
    for (const ProjectedPolyline& polyline : view.polylines)
        for (Point2 p : polyline.points) {
            if (!finite_point(p)) continue;
            if (!out) {
                out = Bounds{p, p};
                continue;
            }
            out->min = {std::min(out->min.x, p.x), std::min(out->min.y, p.y)};
            out->max = {std::max(out->max.x, p.x), std::max(out->max.y, p.y)};
        }
    return out;
}

}  // namespace

SheetViewLayers layout_sheet_view_layers(const std::vector<NamedProjectedView>& views, bool exploded,
                                         double paper_scale) {
    SheetViewLayers out;
    // The order is relied on below, where polylines are filed by index: 0 visible, 1 hidden.
    out.layers = {Layer{"VISIBLE", {}}, Layer{"HIDDEN", {}}};

    std::vector<std::uint32_t> cells;
    std::vector<std::optional<Bounds>> bounds;
    cells.reserve(views.size());
    bounds.reserve(views.size());
    double widest = 1.0;   // of the left column
    double highest = 1.0;  // of the bottom row
    for (std::size_t i = 0; i < views.size(); ++i) {
        cells.push_back(parse_view_orientation(views[i].name, i));
        bounds.push_back(finite_bounds(views[i]));
        if (!bounds.back()) continue;
        // Cells count from the bottom left, row by row: cell 2 is column 0, row 1.
        const std::uint32_t column = cells.back() % 2, row = cells.back() / 2;
        // Only the left column's width matters, since nothing stands to the right of the right
        // column; the same holds for the top row's height.
        if (column == 0) widest = std::max(widest, std::max(bounds.back()->max.x - bounds.back()->min.x, 0.0));
        if (row == 0) highest = std::max(highest, std::max(bounds.back()->max.y - bounds.back()->min.y, 0.0));
    }
    // At paper scale 0.5 the gap is 36.4 / 0.5 = 72.8, so a left column 100 wide puts the right
    // one 172.8 further along. At scale 1 the floor of 40 applies.
    const double pitch_x = std::max(36.4 / paper_scale, 40.0) + widest;
    const double pitch_y = std::max(31.9 / paper_scale, 40.0) + highest;

    for (std::size_t i = 0; i < views.size(); ++i) {
        DrawingView view;
        // Ids are input positions, unique within this result only.
        view.id = i;
        view.name = views[i].name;
        view.scale = 1.0;
        view.exploded = exploded;
        if (bounds[i]) {
            const std::uint32_t column = cells[i] % 2, row = cells[i] / 2;
            // A view in column 0 whose smallest x is -5 is shifted by 15, so that its left edge
            // lands at 10.
            const Point2 offset{column * pitch_x + 10 - bounds[i]->min.x, row * pitch_y + 10 - bounds[i]->min.y};
            for (const ProjectedPolyline& polyline : views[i].polylines) {
                std::vector<Point2> placed;
                placed.reserve(polyline.points.size());
                for (Point2 p : polyline.points)
                    if (finite_point(p)) placed.push_back({p.x + offset.x, p.y + offset.y});
                if (placed.size() < 2) continue;
                // The layer takes a copy and the edge below takes the vector itself, so this has
                // to come first; after the move there would be no points left to copy.
                out.layers[polyline.hidden ? 1 : 0].entities.push_back(
                    drawing_entity::Polyline{placed, false, std::nullopt, {}});
                view.edges.push_back(ViewEdge{std::move(placed), !polyline.hidden, std::nullopt, std::nullopt});
            }
        }
        out.views.push_back(std::move(view));
    }
    return out;
}

DrawingSheetPage new_sheet_page(std::string name, SheetFormat format) {
    DrawingSheetPage page;
    page.name = std::move(name);
    page.format = format;
    page.format_style = SheetFormatStyle::Legacy;
    page.pdf_options = PdfPageOptions{std::nullopt, 1.0};
    page.projection_convention = ProjectionConvention::ThirdAngle;
    return page;
}

}  // namespace cad
