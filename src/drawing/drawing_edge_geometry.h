#pragma once
// The sheet geometry behind the drawing tools' picks: the points that edge references and
// dimension attachments stand for, edge directions and the nearer end of an edge, circles fitted
// to tessellated edges and whether an edge closes into a full circle, straight and circular
// polylines, the outline points of a sheet primitive, and the snap of a pointer to a view's
// circle centres, edge ends and midpoints. The dimension, centre-mark, cutting-line and reattach
// code calls them with the views of the working copy (passed in, never held). Sheet
// millimetres; pure functions, on any thread. A failure is the text the caller
// shows as it is.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_ir.h"

namespace cad {

// What a stored dimension is attached to; the variant index is the attachment kind (0, 1, 2).
namespace edge_attachment {
struct Point {
    EdgePoint point;
    friend bool operator==(const Point&, const Point&) = default;
};
// The midpoint of the edge's first and last point.
struct Midpoint {
    ViewId view = 0;
    std::uint64_t edge = 0;
    friend bool operator==(const Midpoint&, const Midpoint&) = default;
};
// The centre of the circle through the edge's points.
struct Centre {
    ViewId view = 0;
    std::uint64_t edge = 0;
    friend bool operator==(const Centre&, const Centre&) = default;
};
}  // namespace edge_attachment

using EdgeAttachment = std::variant<edge_attachment::Point, edge_attachment::Midpoint, edge_attachment::Centre>;
static_assert(std::variant_size_v<EdgeAttachment> == 3);

// ---- points and directions ----

// The point an edge reference picked on the sheet stands for; resolve_edge_point (dimension_measure.h)
// is the dimensions' own reading, with their texts. Fails with "Dimension: view no longer exists",
// "Dimension: edge no longer exists" or "Dimension: endpoint no longer exists"; a centre
// reference (kEdgeCentre) is resolved by resolve_edge_point, whose failure text is passed on.
std::expected<Point2, std::string> resolve_picked_point(std::span<const DrawingView> views, const EdgePoint& point);

// The point of an attachment; a midpoint needs an edge of at least two points, else "Dimension:
// edge no longer exists", and its first point fails before its last is tried.
std::expected<Point2, std::string> resolve_attachment_point(std::span<const DrawingView> views,
                                                            const EdgeAttachment& attachment);

// The unit vector from the edge's first to its last point; "Dimension: edge no longer exists"
// without two points, "Dimension: edge has zero length" when they coincide or are not finite.
std::expected<Point2, std::string> edge_direction(std::span<const DrawingView> views, ViewId view, std::uint64_t edge);

// The end of the edge lying nearer `reference` along `direction` (the first on a tie), as an
// edge reference; "Dimension: edge no longer exists" without two points.
std::expected<EdgePoint, std::string> nearer_edge_end(std::span<const DrawingView> views, ViewId view,
                                                      std::uint64_t edge, Point2 reference, Point2 direction);

// ---- circles ----

// The circle through points 0, n/3 and 2n/3 of the list. Fails with "Radius: circular edge needs
// at least three points", "Radius: circular edge contains invalid coordinates", "Radius: circular
// edge points are collinear" or "Radius: circular edge fit is invalid" (a centre or radius that
// is not finite, or a radius of at most 1e-6).
std::expected<ResolvedCircle, std::string> circle_through_points(std::span<const Point2> points);

// The circle through an edge's points; "Radius: view no longer exists", "Radius: edge no longer
// exists", or a failure of circle_through_points.
std::expected<ResolvedCircle, std::string> circle_of_edge(std::span<const DrawingView> views, ViewId view,
                                                          std::uint64_t edge);

// Whether the edge's points that lie on its fitted circle (within 1 % of the radius) go all the
// way round, no gap between neighbouring angles, the closing one included, wider than 45 degrees.
// An edge that has no circle is not one.
bool edge_is_full_circle(std::span<const DrawingView> views, ViewId view, std::uint64_t edge);

// ---- polylines ----

// Every point within max(0.5 % of the first-to-last length, 1e-6) of the first-to-last segment;
// false for no points or a first-to-last length that is not finite or at most 1e-9.
bool polyline_is_straight(std::span<const Point2> points);

// At least 8 points, a circle through them, and every point within 0.01 r + 1e-7 of its radius.
bool polyline_is_circle(std::span<const Point2> points);
// That circle, when the polyline is one.
std::optional<ResolvedCircle> tessellated_circle(std::span<const Point2> points);

// Line: its two ends; Polyline: its points; Text: the corners of its unrotated box (characters x
// height x 0.65 wide, height high, from its anchor) counter-clockwise from the anchor; Arc and
// Circle: the lower-left and upper-right corners of the whole circle's square.
std::vector<Point2> primitive_outline_points(const DrawingEntity& entity);

// ---- snapping ----

// Pinned: the canvas passes the kind on as a number.
enum class ViewSnapKind : std::uint8_t { Centre = 0, End = 1, Midpoint = 2, None = 3 };

struct ViewSnap {
    Point2 point;
    ViewSnapKind kind = ViewSnapKind::None;
    friend bool operator==(const ViewSnap&, const ViewSnap&) = default;
};

// The attachable feature of the view nearest `point` within `radius`: a circular edge offers
// only its centre (reached from the centre or from anywhere along the circle), other edges their
// ends and, when straight, their midpoint. Candidates within 0.01 of each other count as equally
// near: then a centre beats an end, an end beats a midpoint, and among equals of one kind the
// earlier edge (and its first end) stays, so that the same pointer always snaps to the same
// feature. The point itself with kind None when nothing is in reach or the view is missing.
ViewSnap snap_to_view_feature(std::span<const DrawingView> views, ViewId view, Point2 point, double radius);

}  // namespace cad
