#pragma once
// After a view is re-projected its edges come in a new order with new point counts. This finds,
// for every old edge, the new edge that stands for the same model geometry (by source identifier,
// then by shape, then by lines whose ends kept their neighbours) and moves attachments through
// that correspondence. Pure functions.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "file_io/drawing_ir.h"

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
std::expected<std::size_t, ReattachFailure> map_edge_index(const DrawingView& old_view, const DrawingView& new_view,
                                                           std::uint64_t index);
std::expected<EdgePoint, ReattachFailure> reattach_edge_point(const DrawingView& old_view, const DrawingView& new_view,
                                                              const EdgeMap& map, const EdgePoint& point);
std::expected<std::pair<std::uint64_t, std::uint64_t>, ReattachFailure> reattach_annotation_point(
    const DrawingView& old_view, const DrawingView& new_view, std::uint64_t edge, std::uint64_t point);

struct DimensionReattachFailure {
    ReattachFailure failure;
    Dimension partly_moved;
};
std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension,
                                                                      const DrawingView& old_view,
                                                                      const DrawingView& new_view);

}  // namespace cad
