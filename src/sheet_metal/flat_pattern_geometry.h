#pragma once
// The 2D toolkit of the flat-pattern development. Everything here works in flat coordinates (the
// base sketch's 2D coordinates, mm) and is a pure function of its arguments. Every loop made here
// is closed and does not repeat its first point at the end. Errors are plain-message CadErrors
// shown unchanged.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/members.h"
#include "document/open_flange.h"
#include "geometry/profile.h"
#include "geometry/reference.h"
#include "sheet_metal/flat_pattern.h"
#include "sketch/sketch.h"

namespace cad {

// ---- point lists from profiles and sketches ----------------------------------------------------

// Line: its two ends; Arc: 33 points start to end (a closed arc runs a full turn); Circle: 64
// points from angle 0; Ellipse: 64 segments; Conic: 32 segments; Spline: its points.
std::expected<std::vector<Vec2>, CadError> segment_points(const CurveSeg& seg);

// The segments' points joined; a point within 1e-7 of the one before it (and a last point within
// 1e-7 of the first) is dropped. Fewer than three points left is an error.
std::expected<FlatLoop, CadError> contour_loop(const Contour& contour);
std::expected<std::vector<FlatLoop>, CadError> loops_from_contours(std::span<const Contour> contours);

// The closed contours of the sketch on `plane`, as loops.
std::expected<std::vector<FlatLoop>, CadError> flat_profile_from_sketch(const sketch::Sketch& sketch,
                                                                        const Plane& plane);

struct CutCircle {
    Vec2 center{};
    double radius = 0;
    friend bool operator==(const CutCircle&, const CutCircle&) = default;
};
struct CutArc {
    Vec2 center{};
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const CutArc&, const CutArc&) = default;
};

// The contours of a cut sketch. `separate_circles`: every loop is one of the circles and no two
// circles touch (always set for holes).
struct CutProfile {
    std::vector<FlatLoop> loops;
    std::vector<CutCircle> circles;  // contour order
    std::vector<CutArc> arcs;        // contour order
    bool separate_circles = false;
    friend bool operator==(const CutProfile&, const CutProfile&) = default;
};

// In hole mode one hole of radius hole_size per circle centre of the sketch; otherwise the
// selected closed contours, which may hold only lines, arcs and circles.
std::expected<CutProfile, CadError> read_cut_profile(const sketch::Sketch& sketch, const Plane& plane,
                                                     const std::optional<std::vector<ContourFingerprint>>& selected,
                                                     bool hole_mode, double hole_size);

// ---- fixed polygons ----------------------------------------------------------------------------

// 64 points, counter-clockwise from center + (radius, 0).
FlatLoop circle_polygon(Vec2 center, double radius);

// A 64-point circle of radius r around every non-construction circle of the sketch, in entity
// order (the circles' own radii are not used).
std::expected<std::vector<FlatLoop>, CadError> develop_hole_outline(const sketch::Sketch& sketch, double r);

// A 66-point slot (two half circles of diameter width whose centres lie length apart along the
// direction `angle`, radians) around every non-construction circle centre, in entity order.
std::expected<std::vector<FlatLoop>, CadError> develop_slot(const sketch::Sketch& sketch, double width, double length,
                                                            double angle);

// The relief cut at `corner` of a bend edge: `along` runs along the edge, `inward` into the
// panel (both unit); width along the edge, depth into the panel. Tear gives the rectangle and
// its circle.
std::expected<std::vector<FlatLoop>, CadError> relief_outline(Vec2 corner, Vec2 along, Vec2 inward, double width,
                                                              double depth, Relief shape);

// ---- measures and searches ---------------------------------------------------------------------

// Shoelace area, counter-clockwise positive; -0.0 for no points.
double polygon_signed_area(std::span<const Vec2> points);

// The loop of largest absolute area (the later one on a tie); none for no loops.
std::optional<std::pair<std::size_t, FlatLoop>> largest_area_loop(std::span<const FlatLoop> loops);

// The outline edge an edge of `length` centred at `point` lies on, along `direction` when its
// x, y part is not zero; of several, the one whose length and midpoint fit best.
std::optional<FlatSegment> find_outline_edge(std::span<const Vec2> outline, Vec2 point, double length,
                                             const std::optional<Vec3>& direction);

// The part of the segment that the hint's edge (centred at hint.point, hint.measure long) covers.
FlatSegment edge_span(Vec2 start, Vec2 end, const TopoHint& hint);

// The neighbours of one segment of a miter flange's edge chain that meet it at a right angle:
// the unit direction from the shared point along the neighbour.
struct MiterSegmentInfo {
    std::optional<Vec2> start_corner;
    std::optional<Vec2> end_corner;
    friend bool operator==(const MiterSegmentInfo&, const MiterSegmentInfo&) = default;
};

// The chain's segments: each hint (flat coordinates) resolved to the part of the outline edge it
// covers.
std::expected<std::vector<FlatSegment>, CadError> miter_chain_segments(std::span<const Vec2> outline,
                                                                       std::span<const TopoHint> edge_hints);
// Errors: "flat pattern miter edge is unresolved", "flat pattern miter chain segment is missing",
// "flat pattern miter chain is not connected".
std::expected<MiterSegmentInfo, CadError> miter_segment_info(std::span<const Vec2> outline,
                                                             std::span<const TopoHint> edge_hints, std::size_t index);
std::expected<MiterSegmentInfo, CadError> miter_segment_info(std::span<const FlatSegment> segments, std::size_t index);

// v in the 2D basis of the two axes, normalised; (0, 0) when it cannot be.
Vec2 panel_direction(const Vec3& axis_x, const Vec3& axis_y, const Vec3& v);

// ---- stretch and corner trace ------------------------------------------------------------------

Vec2 stretch_point_across_bend(const OutlineStretch& stretch, Vec2 p);
// Every point shifted, with a point added where a segment crosses either boundary of the zone.
FlatLoop stretch_polyline_across_bend(const OutlineStretch& stretch, const FlatLoop& loop);

// A developed bend for the trace of a corner plane: the developed arc length, the bend angle
// (radians), the developed length of arc and following wall, and the corner gap.
struct CornerTraceBend {
    double arc_length = 0;
    double angle = 0;
    double total_length = 0;
    double gap = 0;
};

// From `base`, across the bend along `along` (unit, into the wall); `across` is the unit
// direction of the bend line and `neighbour` the corner's further direction. Without it the trace
// is straight.
std::vector<Vec2> corner_trace(const CornerTraceBend& bend, Vec2 base, Vec2 along, Vec2 across,
                               const std::optional<Vec2>& neighbour);
Vec2 corner_trace_point(const CornerTraceBend& bend, Vec2 base, Vec2 along, Vec2 across,
                        const std::optional<Vec2>& neighbour, double f);

// ---- flange lengths and cut depths -------------------------------------------------------------

// The bend radius the feature asks for; default_radius when it does not set one.
double feature_bend_radius(const FeatureDef& def, double default_radius);

std::expected<double, CadError> check_flat_length(const FeatureNode& node, double value);

// The straight wall length of an edge or miter flange.
std::expected<double, CadError> flange_flat_length(const FeatureNode& node, const FeatureDef& def,
                                                   const SheetParams& sheet);

// The depth range of a blind or mid-plane extruded cut from its sketch plane.
std::optional<std::pair<double, double>> cut_depth_interval(const FeatureDef& def);

// The open-profile flange section of the sketch, none when the part has no sheet parameters,
// the sketch is missing or it is not a valid open profile.
std::optional<OpenFlangeSection> open_flange_for_flat(const Document& document, const SketchId& sketch_id,
                                                      bool reverse_thickness);

}  // namespace cad
