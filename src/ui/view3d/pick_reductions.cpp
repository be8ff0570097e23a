/*
 * Both folds take the running best and return it, so several lists can be chained by passing one
 * result to the next call.
 */
#include "ui/view3d/pick_reductions.h"

#include <compare>

namespace cad::ui {

EntityPointCandidate collect_entity_points(std::span<const SketchEntityId> entities, const sketch::Sketch& sketch,
                                           const sketch::PointRole& role, const Vec2& cursor, double radius,
                                           const UuidBytes& tag, EntityPointCandidate best) {
    for (const SketchEntityId& id : entities) {
        auto it = sketch.entities.find(id);
        if (it == sketch.entities.end()) continue;
        const std::optional<Vec2> p = sketch::entity_point_by_role(it->second.geo, role);
        if (!p) continue;
        const double distance = norm(*p - cursor);
        // Written negated so that a NaN distance is skipped too; a point exactly on the radius is
        // out.
        if (!(distance < radius)) continue;
        if (std::strong_order(distance, best.distance) == std::strong_ordering::less) best = {distance, id, tag};
    }
    return best;
}

ScoredItem highest_scored_item(std::span<const ScoredItem> items, ScoredItem best) {
    for (const ScoredItem& item : items) {
        // "Not less" lets a tie replace the best: scores 2, 5, 5 give the second 5.
        if (std::strong_order(item.score, best.score) != std::strong_ordering::less) best = item;
    }
    return best;
}

}  // namespace cad::ui
