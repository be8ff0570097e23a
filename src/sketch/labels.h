#pragma once
// The texts with which relations, entities and entity points are listed to the user.

#include <expected>
#include <map>
#include <string>
#include <vector>

#include "cad_core/units.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// Display texts for vertex-linked entities, supplied by the caller.
using VertexNames = std::map<SketchEntityId, std::string>;

std::string entity_kind_name(const Sketch& sketch, const SketchEntityId& id);
std::string entity_label(const Sketch& sketch, const VertexNames& names, const SketchEntityId& id);
std::string point_label(const Sketch& sketch, const VertexNames& names, const PointRef& p);
// A dimension's value in millimetres with three decimals ("Distance 25.000 mm"), an angle in
// degrees with three decimals ("Angle 90.000 deg").
std::string format_relation_label(const Constraint& c, const Sketch& sketch, const VertexNames& names);
// As the user reads them in the relations list: a point as its role of its entity ("end of
// Line") rather than the key-like "Line/end", and a dimension's value with three decimals in the
// part's unit, one too small for them said so ("Diameter < 0.001 mm"); otherwise the texts above.
std::string point_display_label(const Sketch& sketch, const VertexNames& names, const PointRef& p);
std::string relation_display_label(const Constraint& c, const Sketch& sketch, const VertexNames& names,
                                   UnitSystem units = UnitSystem::Millimeters);
std::string constraint_label(const Sketch& sketch, const ConstraintId& id);
std::string constraint_label_by_id(const Sketch& sketch, const ConstraintId& id, const VertexNames& names);
std::string relation_label(const Sketch& sketch, const Constraint& c);
// "Point" for a point subject, the kind name for an entity subject; "Relation not found".
std::expected<std::vector<std::string>, std::string> relation_subject_kinds(const Sketch& sketch,
                                                                            const ConstraintId& id);

}  // namespace cad::sketch
