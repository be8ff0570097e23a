/*
 * Takes entities, edges and positions out of lists in place, keeping the order of what stays.
 * Three kinds of equality are kept apart: within 1e-9 for shaded views, exact coordinates for
 * section views, and a comparison of all fields that also matches NaN bits for taking off known
 * entities. Point sequences are compared in order, so a line run backwards is no match. The dedup
 * functions look only at the last kept entry, so duplicates have to be neighbours.
 */
#include "drawing/sheet_layer_filters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace cad {

namespace {

// The points a duplicate filter compares: a line's two ends or a polyline's points.
std::span<const Point2> point_sequence(const DrawingEntity& entity, std::array<Point2, 2>& line_ends) {
    // A line has no point array, so its ends go into the caller's buffer; the span is valid only
    // while that buffer and the entity live. For a kind other than line or polyline the std::get
    // below throws, so callers must filter first.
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

// No tolerance here: a point that is off by 1e-12, or has a NaN coordinate, does not match.
bool exact_match(std::span<const Point2> a, std::span<const Point2> b) {
    return std::ranges::equal(a, b, [](Point2 p, Point2 q) { return p.x == q.x && p.y == q.y; });
}

// Equal by value or, for a not-a-number that value equality never matches, by its bits: an
// entity drawn from a point that is not a number would otherwise never be taken off again and
// be doubled each time its view is redrawn.
bool same_number(double a, double b) {
    return a == b || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool same_point(Point2 a, Point2 b) { return same_number(a.x, b.x) && same_number(a.y, b.y); }

bool same_entity(const DrawingEntity& a, const DrawingEntity& b) {
    // An equal index means the same kind, so the std::get on `b` below cannot throw.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, drawing_entity::Line>) {
                return same_point(x.start, y.start) && same_point(x.end, y.end);
            } else if constexpr (std::is_same_v<T, drawing_entity::Arc>) {
                return same_point(x.center, y.center) && same_number(x.radius, y.radius) &&
                       same_number(x.start_angle, y.start_angle) && same_number(x.end_angle, y.end_angle) &&
                       x.clockwise == y.clockwise;
            } else if constexpr (std::is_same_v<T, drawing_entity::Circle>) {
                return same_point(x.center, y.center) && same_number(x.radius, y.radius);
            } else if constexpr (std::is_same_v<T, drawing_entity::Polyline>) {
                return x.closed == y.closed && x.fill == y.fill && x.loop_starts == y.loop_starts &&
                       std::ranges::equal(x.points, y.points, same_point);
            } else if constexpr (std::is_same_v<T, drawing_entity::Text>) {
                return same_point(x.position, y.position) && x.value == y.value && same_number(x.height, y.height) &&
                       same_number(x.rotation, y.rotation) && x.role == y.role;
            } else {
                // The condition depends on T, so it fails only when this branch is used: a new
                // entity kind without a comparison stops the build.
                static_assert(sizeof(T) == 0, "every drawing entity kind is compared");
            }
        },
        a);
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

// Only polylines are candidates; unlike in the shaded-view filter, a Line with the same ends as a
// reference stays.
void remove_section_view_hidden_duplicates(std::vector<DrawingEntity>& entities,
                                           std::span<const std::span<const Point2>> references) {
    if (references.empty()) return;
    std::erase_if(entities, [&](const DrawingEntity& entity) {
        const auto* poly = std::get_if<drawing_entity::Polyline>(&entity);
        return poly &&
               std::ranges::any_of(references, [&](std::span<const Point2> r) { return exact_match(poly->points, r); });
    });
}

// Each match goes, not one per list entry: a single line in `list` removes three equal copies of
// it.
void remove_equal_entities(std::vector<DrawingEntity>& entities, std::span<const DrawingEntity> list) {
    if (list.empty()) return;
    std::erase_if(entities, [&](const DrawingEntity& entity) {
        return std::ranges::any_of(list, [&](const DrawingEntity& other) { return same_entity(entity, other); });
    });
}

// Uses up one flag per entity and leaves `cursor` after the last one, so one flag list can serve
// several calls. After a call with 3 entities from cursor 0, the next call starts at flags[3].
// `flags` must hold at least cursor + entities.size() values, since the index is not checked.
void remove_flagged_entities(std::vector<DrawingEntity>& entities, const std::vector<bool>& flags,
                             std::size_t& cursor) {
    std::erase_if(entities, [&](const DrawingEntity&) { return flags[cursor++]; });
}

// An edge stays as soon as one step between neighbouring points is longer than 1e-9. Edges with no
// point or a single point have no step and are dropped, as are those whose steps all measure NaN.
void drop_degenerate_edges(std::vector<ViewEdge>& edges) {
    std::erase_if(edges, [](const ViewEdge& edge) {
        const auto& p = edge.points;
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y) > 1e-9) return false;
        }
        return true;
    });
}

// The first entry of a run of close points stays with all it carries, and the later ones are lost.
// The early return matters because the final resize always keeps at least one entry.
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

// Compares with the last kept position, not the direct neighbour, so small steps cannot chain: of
// 0, 0.0000008 and 0.0000016 the second is dropped and the third stays.
void dedup_positions(std::vector<double>& positions) {
    if (positions.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (std::abs(positions[i] - positions[kept]) <= 1e-6) continue;
        positions[++kept] = positions[i];
    }
    positions.resize(kept + 1);
}

// Keeps a position when the span from v to v + width lies within lo and hi, give or take 1e-6.
// With lo 0, hi 10 and width 3, 7 stays and 7.5 goes. The negated test also removes a NaN
// position.
void keep_fitting_positions(std::vector<double>& positions, double lo, double hi, double width) {
    std::erase_if(positions, [&](double v) { return !(lo - 1e-6 <= v && v + width <= hi + 1e-6); });
}

}  // namespace cad
