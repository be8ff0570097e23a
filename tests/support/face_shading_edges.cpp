/*
 * Copies the point lists of edges whose visible flag matches the one asked for; both public
 * functions share this one filter.
 */
#include "support/face_shading_edges.h"

namespace cad {

namespace {

// Keeps the edges' order, but positions in the result are not edge indices.
std::vector<std::vector<Point2>> edge_points(std::span<const ViewEdge> edges, bool visible) {
    std::vector<std::vector<Point2>> out;
    for (const ViewEdge& edge : edges)
        if (edge.visible == visible) out.push_back(edge.points);
    return out;
}

}  // namespace

std::vector<std::vector<Point2>> visible_edge_points(std::span<const ViewEdge> edges) {
    return edge_points(edges, true);
}

std::vector<std::vector<Point2>> hidden_edge_points(std::span<const ViewEdge> edges) {
    return edge_points(edges, false);
}

}  // namespace cad
