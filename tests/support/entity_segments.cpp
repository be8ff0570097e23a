/*
 * Accepts only lines and polylines, and copies the segments that polyline_from_edge finds into
 * point pairs, keeping their order and direction.
 */
#include "support/entity_segments.h"

#include <variant>

#include "drawing/view_edge_lists.h"

namespace cad::test {

std::optional<std::vector<std::pair<Point2, Point2>>> entity_segments(const DrawingEntity& entity) {
    // Checked first, so none means another kind of entity.
    if (!std::holds_alternative<drawing_entity::Line>(entity) &&
        !std::holds_alternative<drawing_entity::Polyline>(entity))
        return std::nullopt;
    std::vector<std::pair<Point2, Point2>> segments;
    for (const SheetSegment& s : polyline_from_edge(entity)) segments.emplace_back(s.a, s.b);
    return segments;
}

}  // namespace cad::test
