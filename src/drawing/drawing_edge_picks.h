#pragma once
// Finding the view edge a click on the sheet means: a straight edge for the tools that need one
// (auxiliary view, angular dimension), an edge end or a circular edge for the others, and the
// check that two picked edges can carry a centerline. Every pick ends in one chooser that settles
// near-equal candidates by fixed tie-breaks, so the same click always picks the same edge.
//
// Called by the tool clicks, the reattach picks and the canvas's pointer handling with the views
// of the working copy (passed in, never held), a point in sheet millimetres and the caller's pick
// radius. Pure functions, on any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/sheet_picks.h"

namespace cad {

// Pinned: candidates and answers carry the kind as a number (0 or 1).
enum class EdgePickKind : std::uint8_t {
    Edge = 0,    // an edge end (pick_edge) or a whole straight edge (pick_straight_edge)
    Circle = 1,  // a circular edge as a whole
};

// What a pick answers: the view's id, the edge's index in it and, for an edge end, the index of
// that end's point (0 or the last); 0 for a straight or circular edge.
struct EdgePick {
    EdgePickKind kind = EdgePickKind::Edge;
    ViewId view = 0;
    std::uint64_t edge = 0;
    std::uint64_t point = 0;
    friend bool operator==(const EdgePick&, const EdgePick&) = default;
};

// One edge in reach of the click. `target_distance` is how far the click is from what would be
// picked (the end itself, or the edge); `edge_distance` how far it is from the edge's polyline.
// The box is that of the edge's points.
struct SheetEdgeCandidate {
    EdgePickKind kind = EdgePickKind::Edge;
    ViewId view = 0;
    std::uint64_t edge = 0;
    std::uint64_t point = 0;
    double target_distance = 0;
    double edge_distance = 0;
    double box_min_x = 0;
    double box_min_y = 0;
    double box_max_x = 0;
    double box_max_y = 0;
};

// Candidates within this many millimetres of the best count as equally near.
inline constexpr double kEdgePickTieBand = 0.01;

// The visible straight edge nearest (x, y) within `radius` (inclusive): never a polyline of more
// than 7 points lying on a circle. Point index 0.
std::optional<EdgePick> pick_straight_edge(std::span<const DrawingView> views, double x, double y, double radius);

// The visible edge end or circular edge nearest (x, y) within `radius` (inclusive). A polyline
// of more than 7 points on a circle is offered as a whole (kind Circle, point 0) when the click is
// near its polyline, never by its ends; any other edge by its first and its last point.
std::optional<EdgePick> pick_edge(std::span<const DrawingView> views, double x, double y, double radius);

// Narrows the candidates step by step, each float step keeping those within kEdgePickTieBand of
// the smallest value (not-a-number ignored): target distance, edge distance, box maximum y, then
// only the smallest view id, box minimum y, box minimum x, box maximum x; of the rest the
// smallest target distance in total order, then edge index, then point index, then list order.
// Nothing for an empty list.
std::optional<EdgePick> choose_edge_candidate(std::span<const SheetEdgeCandidate> candidates);

// Nothing when the two edges can carry a centerline, else the refusal: "Centerline: choose a
// different edge", "Centerline: choose the second edge in the same view", "Centerline: edge
// geometry unavailable", "Centerline: edge has zero length" or "Centerline: edges must be
// parallel" (checked in that order).
std::optional<std::string> check_centerline_pair(std::span<const DrawingView> views, const ViewEdgeRef& first,
                                                 const ViewEdgeRef& second);

}  // namespace cad
