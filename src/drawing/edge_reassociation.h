#pragma once
// After a view is re-projected its edges come in a new order with new point counts. This finds,
// for every old edge, the new edge that stands for the same model geometry (by source identifier,
// then by shape, then by lines whose ends kept their neighbours) and moves attachments through
// that correspondence. Pure functions.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

namespace edge_shape {
struct Line {
    double offset = 0;
    Point2 direction;
    friend bool operator==(const Line&, const Line&) = default;
};
struct Circle {
    bool closed = false;
    Point2 centre;
    double radius = 0;
    friend bool operator==(const Circle&, const Circle&) = default;
};
struct None {
    friend bool operator==(const None&, const None&) = default;
};
}  // namespace edge_shape
using EdgeShape = std::variant<edge_shape::Line, edge_shape::Circle, edge_shape::None>;

enum class ReattachReason : std::uint8_t { NotAttached, ViewMismatch, EdgeNotFound };

struct ReattachFailure {
    ReattachReason reason = ReattachReason::NotAttached;
    ViewId old_view = 0;         // ViewMismatch: the old view's id
    ViewId stored_view = 0;      // ViewMismatch: the id the attachment holds
    std::uint64_t old_edge = 0;  // EdgeNotFound: the old edge index
    friend bool operator==(const ReattachFailure&, const ReattachFailure&) = default;
};

std::string_view reattach_failure_text(ReattachReason reason);

// Per old edge, the index of its new edge, or nothing.
using EdgeMap = std::vector<std::optional<std::size_t>>;

EdgeShape fit_circle_to_points(const ViewEdge& edge);
EdgeMap reassociate_edge_refs(const DrawingView& old_view, const DrawingView& new_view);

// The sizes one correspondence is judged by: the larger bounding-box diagonal of the two views,
// the tolerance for positions and line offsets (2 % of it) and the much finer one for two end
// points being one vertex; neither below 1e-6.
struct ReassociationTolerances {
    double diag = 0;
    double tol = 1e-6;
    double tol2 = 1e-6;
};

// The identifiers that are present, in order.
std::vector<std::uint64_t> present_ids(std::span<const std::optional<std::uint64_t>> ids);

// For each edge other than `excluded` with the wanted visibility, more than one point and its
// first or last point within `tolerance` of `anchor`: its entry of `table`, when it has one.
std::vector<std::size_t> reattach_candidates(std::span<const ViewEdge> edges, std::size_t excluded, bool visible,
                                             Point2 anchor, double tolerance, const EdgeMap& table);

// The new edges, as the first pass re-found them, of the old edges meeting old line i at its first
// and at its last point within `tol2`; the same for every new line line i is tried against.
struct LineEndNeighbours {
    std::vector<std::size_t> front, back;
};
LineEndNeighbours line_end_neighbours(const DrawingView& old_view, const EdgeMap& first_pass, std::size_t i,
                                      double tol2);

// Whether old line i and new line j are one line that grew, shrank, turned about one end or moved
// across between its neighbours: each end either stays within `tol`, or moves together with the
// old edges meeting it there (`ends`, line_end_neighbours of line i); both ends move only along a
// line of the same direction.
bool edge_endpoints_match(const DrawingView& old_view, const DrawingView& new_view, const LineEndNeighbours& ends,
                          std::size_t i, std::size_t j, double tol, double tol2);

// The looser second pass: for every old edge the first pass left unpaired, the one new edge not
// yet taken that is a similar circle (same closure, radii within a factor 1.6, centres within a
// tenth of the diagonal) or a line whose ends match; nothing when none or two qualify.
std::vector<std::optional<std::size_t>> match_edges_by_shape(const DrawingView& old_view, const DrawingView& new_view,
                                                             std::span<const EdgeShape> old_shapes,
                                                             std::span<const EdgeShape> new_shapes,
                                                             const EdgeMap& first_pass, const std::vector<bool>& taken,
                                                             const ReassociationTolerances& tolerances);

std::expected<EdgePoint, ReattachFailure> reattach_edge_point(const DrawingView& old_view, const DrawingView& new_view,
                                                              const EdgeMap& map, const EdgePoint& point);
// Through an edge map already made for these two views.
std::expected<std::pair<std::uint64_t, std::uint64_t>, ReattachFailure> reattach_annotation_point(
    const DrawingView& old_view, const DrawingView& new_view, const EdgeMap& map, std::uint64_t edge,
    std::uint64_t point);

struct DimensionReattachFailure {
    ReattachFailure failure;
    Dimension partly_moved;
};
// Two versions of one view and the edge map between them.
struct ViewPairMap {
    const DrawingView* old_view = nullptr;
    const DrawingView* new_view = nullptr;
    const EdgeMap* map = nullptr;
};
// For a view id: the pair its endpoints move through, null when they stay as they are, or why
// they cannot move.
using EndpointViews = std::function<std::expected<const ViewPairMap*, ReattachFailure>(ViewId)>;

// Each endpoint moves through the views its own view id names, so a dimension between two views
// keeps both ends. Given-up endpoints fail as in the two-view form.
std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension,
                                                                      const EndpointViews& views_of);

}  // namespace cad
