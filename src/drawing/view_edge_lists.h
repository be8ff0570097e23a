#pragma once
// The small list steps the view operations and the sheet composer run over view edges, layer
// entities and views: entities as straight segments, the hidden edges a page must not show, boxes
// of point lists and of views, circle samples and the lists a section cut leaves on its planes.
// Each reads its inputs and returns a new list in input order. Sheet millimetres throughout.

#include <cstddef>
#include <span>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel_values.h"

namespace cad {

// One straight piece of a line or polyline, from `a` to `b`.
struct SheetSegment {
    Point2 a;
    Point2 b;
    friend bool operator==(const SheetSegment&, const SheetSegment&) = default;
};

// A view's id with a box, smallest and largest corner.
struct ViewBox {
    ViewId view = 0;
    Point2 min;
    Point2 max;
    friend bool operator==(const ViewBox&, const ViewBox&) = default;
};

// (p0, p1), (p1, p2) ...: one segment less than points; none for fewer than two.
std::vector<SheetSegment> point_pairs(std::span<const Point2> points);

// A line as its one segment, a polyline as the pairs of its points plus the closing segment when
// it is closed and has more than two points; arcs, circles and texts have none.
std::vector<SheetSegment> polyline_from_edge(const DrawingEntity& entity);

// The segments of every entity of the layers named exactly "VISIBLE", in layer and entity order.
std::vector<SheetSegment> visible_layer_segments(std::span<const Layer> layers);

// The segments of one entity, its position in its layer and its total length.
struct SegmentRun {
    std::vector<SheetSegment> segments;
    std::size_t index = 0;
    double length = 0;
};

// One run per entity that has segments; the others are skipped but keep their positions counted.
std::vector<SegmentRun> entity_segment_runs(std::span<const DrawingEntity> entities);

struct BoxedSegments {
    SheetBox box;
    std::vector<SheetSegment> segments;
};

// The hidden edges of the views shaded in `shadings`, shading by shading, each through the first
// view of its id; a shading of a view not on the page adds nothing.
std::vector<std::span<const Point2>> hidden_point_lists_of_shaded_views(std::span<const ViewShading> shadings,
                                                                        std::span<const DrawingView> views);

// The hidden edges of the views that hold a section definition, in page and edge order.
std::vector<std::span<const Point2>> hidden_point_lists_of_section_views(std::span<const DrawingView> views);

// The box of one point list, with the list it was taken from.
struct PointListBox {
    std::span<const Point2> points;
    Point2 min;
    Point2 max;
};

// The box of every non-empty list, from +inf/-inf; a NaN coordinate never moves a bound, so a list
// of NaN points keeps the box from +inf to -inf.
std::vector<PointListBox> point_list_boxes(std::span<const std::vector<Point2>> lists);

// For every view with a finite edge point: the box of those points.
std::vector<ViewBox> view_boxes_from_edges(std::span<const DrawingView> views);

// centre + r (cos a, sin a) with a = (i * 2pi) / n for i = first ... last; none when last < first.
// The caller bounds n and checks the points.
std::vector<Point2> circle_sample_points(Point2 centre, double r, std::size_t n, std::size_t first, std::size_t last);

// The polylines that do not lie on one of the lines n.p = c: one of two or more points whose every
// point is within 1e-6 of one such line is dropped.
std::vector<HlrPolyline> lists_off_lines(std::span<const HlrPolyline> lists, Vec2 n, std::span<const double> offsets);

}  // namespace cad
