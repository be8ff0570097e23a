#pragma once
// The numbers behind a dimension: the sheet points its attachments stand for, circles fitted to
// tessellated edges, the lines and vertex of an angle, the extent of a view, and the measured
// value of every kind in model millimetres (degrees for angles). Views are looked up by id.
// Failures are the texts shown to the user.

#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

struct ResolvedCircle {
    Point2 center;
    double radius = 0;
};

struct AngularGeometry {
    Point2 vertex;
    Point2 u1;  // unit, from the vertex towards the first picked point
    Point2 u2;
};

struct OverallExtent {
    Point2 start;
    Point2 end;
    double value = 0;
};

// The view's scale when finite and positive, else 1.
double usable_view_scale(const DrawingView& view);

std::expected<Point2, std::string> resolve_edge_point(std::span<const DrawingView> views, const EdgePoint& point);
std::expected<ResolvedCircle, std::string> edge_circle(std::span<const DrawingView> views, ViewId view,
                                                       std::uint64_t edge);
std::expected<ResolvedCircle, std::string> circle_through_points(Point2 a, Point2 b, Point2 c);
// A tessellated circle or arc: at least 8 finite points all within 3 % of one radius about the
// centre of their box.
bool edge_is_near_circle(const ViewEdge& edge);
bool points_near_circle(std::span<const Point2> points);
std::expected<OverallExtent, std::string> overall_extent(std::span<const DrawingView> views, ViewId view,
                                                         OverallAxis axis);
// Where the lines through the first and last points of the two edges cross: "Angular dimension:
// edges are parallel" when they do not, or the refusal of a missing view or edge.
std::expected<Point2, std::string> edge_lines_intersection(std::span<const DrawingView> views, const EdgePoint& a,
                                                           const EdgePoint& b);
std::expected<AngularGeometry, std::string> angular_geometry(std::span<const DrawingView> views, const EdgePoint& a,
                                                             const EdgePoint& b);
// Sheet points with the removed lengths of the view's breaks put back (both in one broken view).
std::pair<Point2, Point2> unbreak_points(std::span<const DrawingView> views, ViewId view_a, ViewId view_b, Point2 a,
                                         Point2 b);
// Axis 0 horizontal, 1 vertical, 2 aligned; the breaks of a broken view are taken out.
std::expected<double, std::string> measure_dimension(std::span<const DrawingView> views, const EdgePoint& p,
                                                     const EdgePoint& q, int axis);
std::expected<double, std::string> dimension_value(std::span<const DrawingView> views, const Dimension& dimension);
// The values of the dimension sets, in target order; the first point that cannot be measured ends
// the list with its error. Baseline: origin to each target. Chained: each consecutive pair of
// origin, targets... Ordinate: the distance from the origin along the axis, over the scale of the
// origin's view (1 when it has no usable scale).
std::expected<std::vector<double>, std::string> baseline_values(std::span<const DrawingView> views,
                                                                const dimension_kind::Baseline& dimension);
std::expected<std::vector<double>, std::string> chained_values(std::span<const DrawingView> views,
                                                               const dimension_kind::Chained& dimension);
std::expected<std::vector<double>, std::string> ordinate_values(std::span<const DrawingView> views,
                                                                const dimension_kind::Ordinate& dimension);
std::expected<std::vector<double>, std::string> dimension_values(std::span<const DrawingView> views,
                                                                 const Dimension& dimension);

}  // namespace cad
