#include "drawing/sheet_layer_filters.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace cad {

namespace {

// The points a duplicate filter compares: a line's two ends or a polyline's points.
std::span<const Point2> point_sequence(const DrawingEntity& entity, std::array<Point2, 2>& line_ends) {
    if (const auto* line = std::get_if<drawing_entity::Line>(&entity)) {
        line_ends = {line->start, line->end};
        return line_ends;
    }
    return std::get<drawing_entity::Polyline>(entity).points;
}

bool near_match(std::span<const Point2> a, std::span<const Point2> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Written so that a NaN on either side fails the test.
        if (!(std::abs(a[i].x - b[i].x) <= 1e-9) || !(std::abs(a[i].y - b[i].y) <= 1e-9)) return false;
    }
    return true;
}

bool exact_match(std::span<const Point2> a, std::span<const Point2> b) {
    return std::ranges::equal(a, b, [](Point2 p, Point2 q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

void remove_layers_named(std::vector<Layer>& layers, std::string_view name) {
    std::erase_if(layers, [&](const Layer& layer) { return layer.name == name; });
}

void remove_shaded_view_hidden_duplicates(std::vector<DrawingEntity>& entities,
                                          std::span<const std::span<const Point2>> references) {
    if (references.empty()) return;
    std::erase_if(entities, [&](const DrawingEntity& entity) {
        if (!std::holds_alternative<drawing_entity::Line>(entity) &&
            !std::holds_alternative<drawing_entity::Polyline>(entity))
            return false;
        std::array<Point2, 2> ends;
        const std::span<const Point2> points = point_sequence(entity, ends);
        return std::ranges::any_of(references, [&](std::span<const Point2> r) { return near_match(points, r); });
    });
}

void remove_section_view_hidden_duplicates(std::vector<DrawingEntity>& entities,
                                           std::span<const std::span<const Point2>> references) {
    if (references.empty()) return;
    std::erase_if(entities, [&](const DrawingEntity& entity) {
        const auto* poly = std::get_if<drawing_entity::Polyline>(&entity);
        return poly &&
               std::ranges::any_of(references, [&](std::span<const Point2> r) { return exact_match(poly->points, r); });
    });
}

void remove_equal_entities(std::vector<DrawingEntity>& entities, std::span<const DrawingEntity> list) {
    if (list.empty()) return;
    std::erase_if(entities, [&](const DrawingEntity& entity) { return std::ranges::find(list, entity) != list.end(); });
}

void remove_flagged_entities(std::vector<DrawingEntity>& entities, const std::vector<bool>& flags,
                             std::size_t& cursor) {
    std::erase_if(entities, [&](const DrawingEntity&) { return flags[cursor++]; });
}

void drop_degenerate_edges(std::vector<ViewEdge>& edges) {
    std::erase_if(edges, [](const ViewEdge& edge) {
        const auto& p = edge.points;
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y) > 1e-9) return false;
        }
        return true;
    });
}

void dedup_close_points(std::vector<TaggedPoint>& points) {
    if (points.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point2 last = points[kept].point;
        const Point2 p = points[i].point;
        if (std::abs(p.x - last.x) < 1e-9 && std::abs(p.y - last.y) < 1e-9) continue;
        points[++kept] = points[i];
    }
    points.resize(kept + 1);
}

void dedup_positions(std::vector<double>& positions) {
    if (positions.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (std::abs(positions[i] - positions[kept]) <= 1e-6) continue;
        positions[++kept] = positions[i];
    }
    positions.resize(kept + 1);
}

void keep_fitting_positions(std::vector<double>& positions, double lo, double hi, double width) {
    std::erase_if(positions, [&](double v) { return !(lo - 1e-6 <= v && v + width <= hi + 1e-6); });
}

}  // namespace cad
