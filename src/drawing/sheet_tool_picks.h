#pragma once
// What the drawing tools' clicks on a sheet make of the views and annotations under them: the
// view the canvas takes a click to be on, an angular dimension from its two edges and the label
// point, the axis and offset of a dimension set's label, the GD&T symbol nearest a click and the
// nearest point on a visible edge that anchors a new symbol's leader.
//
// Sheet millimetres throughout; pure functions on any thread that keep no reference to what
// they are given.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "drawing/drawing_ir.h"

namespace cad {

// A dimension of `kind` with its label `offset` away, not yet measured.
Dimension unmeasured_dimension(DimensionKind kind, double offset);

// The first view whose box of finite edge points, grown on every side by `reach`, holds the
// point; none for a point that is not finite. (drawing_layout.h's view_at_point takes the
// smallest box instead, as the drawing model's own lookups do.)
std::optional<ViewId> first_view_within(std::span<const DrawingView> views, double reach, Point2 point);

// The Angular dimension on `first` and `second` whose label is at `label`: its offset is the
// distance from the two edge lines' intersection to the label; not yet measured. The
// intersection's refusal when the lines do not cross.
std::expected<Dimension, std::string> angular_dimension_at(std::span<const DrawingView> views, const EdgePoint& first,
                                                           const EdgePoint& second, Point2 label);

// Which way a dimension set measures and how far its label is from the origin along it.
struct DimensionSetLabel {
    bool vertical = false;
    double offset = 0;
    friend bool operator==(const DimensionSetLabel&, const DimensionSetLabel&) = default;
};

// A dimension set of `origin` and `targets` labelled at `label`: points stacked on one vertical
// line are measured vertically, points on one horizontal line horizontally; otherwise the side
// of their box the label lies beyond decides, and a label off a corner goes with the box's
// longer side. The offset is the label's distance from the origin across the measured axis. A
// point that no longer resolves gives its refusal.
std::expected<DimensionSetLabel, std::string> dimension_set_label(std::span<const DrawingView> views,
                                                                  const EdgePoint& origin,
                                                                  std::span<const EdgePoint> targets, Point2 label);

// The GD&T symbol placed nearest `point` within `radius`; on equal distances the earlier one.
std::optional<std::size_t> gdt_symbol_near(std::span<const DrawingAnnotation> annotations, Point2 point, double radius);

// The nearest point on a visible edge of any view within `radius`; the earlier edge on a tie.
std::optional<Point2> nearest_visible_edge_point(std::span<const DrawingView> views, Point2 point, double radius);

}  // namespace cad
