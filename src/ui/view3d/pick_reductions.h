#pragma once
// Folds that reduce a list of candidates to one answer for the user interface: the sketch entity
// point nearest the cursor (point inference in sketch mode) and the best-scored id (the
// sketch-plane choice). The caller supplies the running best and keeps it; nothing is stored.
// Any thread.

#include <limits>
#include <optional>
#include <span>

#include "cad_core/ids.h"
#include "sketch/sketch.h"

namespace cad::ui {

struct EntityPointCandidate {
    double distance = std::numeric_limits<double>::infinity();
    std::optional<SketchEntityId> entity;
    UuidBytes tag{};  // the caller's, carried with the winner
    friend bool operator==(const EntityPointCandidate&, const EntityPointCandidate&) = default;
};

// The entity whose point of that role lies strictly within the radius of the cursor and strictly
// nearer than the best (in the total order of doubles; a tie keeps the earlier candidate).
// Entities without such a point, or missing from the sketch, are passed over.
EntityPointCandidate collect_entity_points(std::span<const SketchEntityId> entities, const sketch::Sketch& sketch,
                                           const sketch::PointRole& role, const Vec2& cursor, double radius,
                                           const UuidBytes& tag, EntityPointCandidate best);

struct ScoredItem {
    UuidBytes id{};
    double score = -std::numeric_limits<double>::infinity();
    friend bool operator==(const ScoredItem&, const ScoredItem&) = default;
};
// The item with the largest score in the total order of doubles; a tie goes to the later item.
ScoredItem highest_scored_item(std::span<const ScoredItem> items, ScoredItem best);

}  // namespace cad::ui
