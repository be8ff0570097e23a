#pragma once
// The primitive edits of a sketch and the small queries beside them. Every change of entities or
// relations empties the run-time solve state; none of these operations solves.

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "cad_core/error.h"
#include "sketch/constraint_refs.h"
#include "sketch/sketch.h"

namespace cad::sketch {

void clear_solve_state(Sketch& sketch);

SketchEntityId add_entity(Sketch& sketch, Entity entity);
ConstraintId add_constraint(Sketch& sketch, Constraint constraint);
SketchEntityId add_projected_entity(Sketch& sketch, Entity entity, GeometryRef source);

// Whether the relation existed; takes its driver entries, driven mark and label offset with it.
bool remove_constraint(Sketch& sketch, const ConstraintId& id);
// Whether relations were removed; takes the relations naming the entity and its side entries.
bool remove_entity(Sketch& sketch, const SketchEntityId& id);
// remove_entity, then drops vertex-linked points no relation names any more.
void delete_entity(Sketch& sketch, const SketchEntityId& id);
void prune_vertex_links(Sketch& sketch);

// Whether the driven set changed.
std::expected<bool, CadError> set_dimension_driven(Sketch& sketch, const ConstraintId& id, bool driven);
std::optional<std::string> check_relation(const Sketch& sketch, const Constraint& constraint);

bool is_driven(const Sketch& sketch, const ConstraintId& id);
bool is_vertex_linked(const Sketch& sketch, const SketchEntityId& id);
// From the last solve: nothing is free in a fully constrained sketch, only the listed entities in
// an under-constrained one, everything otherwise (also before any solve).
bool entity_is_free(const Sketch& sketch, const SketchEntityId& id);

// The anchors of a LineDistance: the foot of b's midpoint on a's carrier, then that midpoint.
std::optional<std::pair<Vec2, Vec2>> line_distance_points(const Sketch& sketch, const SketchEntityId& a,
                                                          const SketchEntityId& b);

std::optional<SketchEntityId> add_point_3d(std::map<SketchEntityId, Entity3d>& entities, const Vec3& p);
std::optional<SketchEntityId> add_line_3d(std::map<SketchEntityId, Entity3d>& entities, const Vec3& a, const Vec3& b);

}  // namespace cad::sketch
