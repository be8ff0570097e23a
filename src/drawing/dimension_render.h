#pragma once
// Dimensions drawn as sheet entities: extension and dimension lines, arrowheads, leaders, arcs and
// texts; set dimensions (baseline, chained, ordinate) laid out from one origin; and a page's
// dimensions drawn into its DIMENSIONS layer with later texts lifted clear of earlier ones and
// lines cut open at their own texts.

#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout.h"

namespace cad {

using RenderedDimension = std::pair<double, std::vector<DrawingEntity>>;
using RenderedDimensionValues = std::pair<std::vector<double>, std::vector<DrawingEntity>>;

// A closed outlined triangle: the tip and two corners 0.6 either side of the base centre.
drawing_entity::Polyline arrowhead(Point2 tip, Point2 base, Point2 direction);

// Extension lines, the dimension line, both arrowheads, then the texts.
std::vector<DrawingEntity> linear_frame_entities(const LinearDimensionFrame& frame, std::vector<DrawingEntity> texts);

// One straight dimension of a set: axis 0 horizontal, 1 vertical, 2 aligned; the line lies `offset`
// from the reference point (horizontal, vertical) or from the midpoint (aligned). No clearance
// search.
std::vector<DrawingEntity> render_linear_dimension(Point2 p1, Point2 p2, int axis, Point2 reference, double offset,
                                                   double value, const Dimension& dimension, double paper_scale);

std::expected<RenderedDimension, std::string> render_dimension(std::span<const DrawingView> views,
                                                               const Dimension& dimension, double paper_scale = 1);
std::expected<RenderedDimensionValues, std::string> render_dimension_values(std::span<const DrawingView> views,
                                                                            const Dimension& dimension,
                                                                            double paper_scale = 1);

// Positions in input order, each at least `gap` after the one before it in sorted order.
std::vector<double> spread_positions(std::span<const double> positions, double gap);

// Lifts every text of one dimension by the first multiple of 3.4 / s (up to seven) that clears
// the occupied boxes, then adds its text boxes to them.
void nudge_dimension_texts(std::vector<DrawingEntity>& entities, std::vector<SheetBox>& occupied, double paper_scale);
// Cuts every line of one dimension where it runs through one of its own texts (grown by 0.5 / s).
void break_lines_at_texts(std::vector<DrawingEntity>& entities, double paper_scale);

// All dimensions into the first DIMENSIONS layer (appended when missing); the values in page
// order, or the first error (earlier dimensions stay drawn).
std::expected<std::vector<double>, std::string> render_page_dimensions(DrawingSheet& sheet,
                                                                       std::span<const DrawingView> views,
                                                                       std::span<const Dimension> dimensions,
                                                                       double paper_scale = 1);
std::expected<RenderedDimensionValues, std::string> render_dimension_values_cut(std::span<const DrawingView> views,
                                                                                const Dimension& dimension,
                                                                                double paper_scale = 1);

}  // namespace cad
