#pragma once
// Pointing an existing relation or dimension at other geometry: the picks are checked, the
// relation is rebuilt under its own id and tried on a copy of the sketch.

#include <expected>
#include <string>
#include <vector>

#include "sketch/sketch.h"

namespace cad::sketch {

// The edited and solved copy of the sketch, or the text that says why the picks are refused.
// The given sketch is never changed.
std::expected<Sketch, std::string> reselect_relation_subjects(const Sketch& sketch, const ConstraintId& id,
                                                              const std::vector<RelationSubject>& picks);

}  // namespace cad::sketch
