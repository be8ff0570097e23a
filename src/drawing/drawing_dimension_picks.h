#pragma once
// From picks on the sheet to a stored dimension: the item a pointer position snaps to for the
// Dimension tool, the two ends of an edge, the dimension from a point to a horizontal or vertical
// edge, the dimension between two points whose orientation the label point chooses, and the
// dimension built from one or two picks.
//
// The Dimension tool, the dimension-set tools and the canvas's preview call them with the views
// of the working copy (passed in, never held). Sheet millimetres; pure functions on any
// thread. A failure is the text the caller shows as it is; nothing changes.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "drawing/drawing_ir.h"
#include "drawing/sheet_picks.h"

namespace cad {

// The two ends {view, edge, 0} and {view, edge, n - 1} of an edge of n >= 2 points, or
// "Dimension: edge no longer exists" when the view has no such edge or it has fewer points.
std::expected<std::array<EdgePoint, 2>, std::string> edge_end_points(std::span<const DrawingView> views, ViewId view,
                                                                     std::uint64_t edge);

// The dimension from `picked` (an edge end or a circle's centre) to a horizontal or vertical
// edge, measured across the edge: Vertical for a horizontal edge, Horizontal for a vertical one,
// from the edge's end nearer the cursor along the edge to `picked`, the line at the cursor.
// Refusals: those of edge_direction and resolve_picked_point, "Dimension: a distance to a slanted
// edge is not supported; pick the edge's endpoints instead", and "Dimension: that point lies on
// the edge's line".
std::expected<Dimension, std::string> point_to_edge_dimension(std::span<const DrawingView> views, ViewId view,
                                                              std::uint64_t edge, const EdgePoint& picked,
                                                              double cursor_x, double cursor_y);

// The item of the Dimension tool at `point` within `radius`: an edge end as a vertex, else a
// straight edge or a circle, whichever polyline is nearer (the straight edge only when nearer by
// more than 0.01). Nothing when nothing is in reach.
// Whether two picks name the same item: same kind, view and edge, and for edge ends the same end.
bool same_item(const DrawingPick& a, const DrawingPick& b);

std::optional<DrawingPick> snap_dimension_target(std::span<const DrawingView> views, Point2 point, double radius);

// The dimension between two references (edge ends or circle centres) with the label at `label`:
// Horizontal when the label lies above or below the pair, Vertical when beside it, aligned
// (Linear) when it lies between them or diagonally away. Refusals: those of resolve_picked_point
// and "Dimension: endpoints must be distinct".
std::expected<Dimension, std::string> linear_dimension_between_points(std::span<const DrawingView> views,
                                                                      const EdgePoint& a, const EdgePoint& b,
                                                                      Point2 label);

// The dimension of one pick (an edge's length, a circle's radius or diameter) or of two picks in
// one view (a distance, a distance to an edge, an angle between two edges), with its label at
// `label`. Every refusal is a text: "Dimension: pick a second vertex, edge or circle",
// "Dimension: choose the second item in the same view", "Dimension: those edges lie on one
// line", "Dimension: a distance between slanted edges is not supported; pick their endpoints
// instead", and those of the geometry it uses.
std::expected<Dimension, std::string> dimension_from_picks(std::span<const DrawingView> views, const DrawingPick& first,
                                                           const std::optional<DrawingPick>& second, Point2 label);

}  // namespace cad
