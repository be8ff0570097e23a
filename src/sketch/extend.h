#pragma once
// The geometric half of the sketch Extend tool: lengthens a line or an arc at the end nearer the
// pick point until it meets the nearest other non-construction line, circle or arc. The geometry
// alone serves the preview; extend_entity_to applies it, drops the relations that pinned the
// moved end and ties the end to what it reached. The entity keeps its id. Works in place on the
// sketch it is given (sketch mode passes a copy and re-solves it). UI thread.

#include <expected>

#include "cad_core/error.h"
#include "sketch/relation_list.h"
#include "sketch/sketch.h"

namespace cad::sketch {

struct Extension {
    EntityGeo geo;         // the extended Line or Arc
    PointRole moved_role;  // Start or End
    Vec2 reached{};
    SketchEntityId reached_entity;
};

struct ExtendResult {
    RelationLabels removed_relations;    // labels taken before the removal
    RelationLabels rewritten_relations;  // always empty: extend rewrites nothing
};

// Changes nothing. An arc extends only to a crossing outside its own span, so it always grows.
// Errors: "extend: no such entity SketchEntityId(xxxxxxxx)", "extend: entity type not supported
// (text)" (also spline, ellipse, conic), "extend: cannot extend a point", "extend: a circle has no
// endpoint to extend", "extend: degenerate line", "extend: degenerate arc", "extend: nothing to
// extend to".
std::expected<Extension, CadError> extend_entity_geometry(const Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                          double pick_y);
// The extended geometry only, for the preview.
std::expected<EntityGeo, CadError> extend_entity(const Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                 double pick_y);
// On error the sketch is unchanged.
std::expected<ExtendResult, CadError> extend_entity_to(Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                       double pick_y);

}  // namespace cad::sketch
