#pragma once
// Small reads that the drawing canvas, the drawing tools and the hit tests share: the nearest
// point of a polyline within a tolerance, how far a sheet point is from a dimension's label boxes
// and from a centre annotation's anchor, the far end of an edge, the upper-case label of a view,
// and the display text of a core error.
//
// Sheet millimetres throughout; pure functions, on any thread, that change no
// state and keep no reference to what they are given.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

// Something near the query point: its distance and the identifier the caller passed in (an
// index or an id).
struct DrawingHit {
    double distance = 0;
    std::uint64_t id = 0;
    friend bool operator==(const DrawingHit&, const DrawingHit&) = default;
};

struct PolylineHit {
    Point2 point;
    std::uint64_t id = 0;
    double distance = 0;
    friend bool operator==(const PolylineHit&, const PolylineHit&) = default;
};

// The point of the polyline nearest `query` when it lies within `tolerance` (inclusive); the
// earlier point on a tie, a segment of no length counting as its start. Nothing for no points.
std::optional<PolylineHit> nearest_point_on_polyline(Point2 query, double tolerance, std::uint64_t id,
                                                     std::span<const Point2> points);

// How far `query` is from the nearest of the dimension's label boxes as the sheet draws them at
// `sheet_scale` (0 inside one), a hit when within 4 / sheet_scale; nothing when the dimension
// cannot be laid out or has no label. The hit carries `index`.
std::optional<DrawingHit> dimension_label_distance(std::span<const DrawingView> views, double sheet_scale, Point2 query,
                                                   std::size_t index, const Dimension& dimension);

// How far `query` is from a centre mark's centre or a centerline's middle, a hit when within 4
// (whatever the sheet scale); nothing for another kind of annotation or when its edges are gone.
// The hit carries `index`.
std::optional<DrawingHit> annotation_anchor_distance(std::span<const DrawingView> views, Point2 query,
                                                     std::size_t index, const DrawingAnnotation& annotation);

// The end of the edge farther from `reference` (the first on a tie), so that a leg drawn from
// the reference runs along the whole edge. "Dimension: edge no longer exists" when the edge is
// missing or has fewer than two points; a failure to resolve an end as it came.
std::expected<EdgePoint, std::string> far_edge_endpoint(std::span<const DrawingView> views, Point2 reference,
                                                        ViewId view, std::uint64_t edge);

// The name of the first view with that id, ASCII letters in upper case and every other
// character as it was; nothing when no view has the id.
std::optional<std::string> view_label_upper(std::span<const DrawingView> views, ViewId view);

}  // namespace cad
