#pragma once
// Which entities and entity points each relation refers to, the rewriting of those references,
// and the check that refuses relations the solver cannot hold on ellipses and conics.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sketch/sketch.h"

namespace cad::sketch {

using EntityMap = std::map<SketchEntityId, Entity>;
using ConstraintMap = std::map<ConstraintId, Constraint>;

// The subjects of a relation in subject order.
std::vector<RelationSubject> constraint_point_refs(const Constraint& c);
// The same relation with its subjects taken from `refs` (values kept), or none when the count or
// the form of a subject does not fit.
std::optional<Constraint> constraint_with_refs(const Constraint& c, const std::vector<RelationSubject>& refs);
// The entities the subjects name, in subject order, duplicates kept.
std::vector<SketchEntityId> constraint_entity_ids(const Constraint& c);
// "Coincident", "Point on circle", "On line", "Line distance", ... by variant index.
std::string_view constraint_display_name(std::size_t kind);
inline std::string_view constraint_display_name(const Constraint& c) { return constraint_display_name(c.index()); }

// "a line", "an arc", "text", ...; "a missing entity" for an id not in the map.
std::string_view entity_kind_phrase(const EntityMap& entities, const SketchEntityId& id);
bool is_ellipse_or_conic(const EntityMap& entities, const SketchEntityId& id);
// None when the relation fits its entities, else the refusal text.
std::optional<std::string> check_constraint_geometry(const Constraint& c, const EntityMap& entities);

// The relation's id when one of its entities is not in the map.
std::optional<ConstraintId> dangling_constraint_id(const EntityMap& entities, const ConstraintId& id,
                                                   const Constraint& c);
// Whether every entity of the relation is in `ids`.
bool constraint_within_set(const std::set<SketchEntityId>& ids, const Constraint& c);

}  // namespace cad::sketch
