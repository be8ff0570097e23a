#pragma once
// Global variables and dimension equations of a part: setting and deleting globals, looking up
// and removing the equation that drives a sketch dimension. Texts are stored unparsed; their
// errors show up only when they are evaluated before a rebuild. None of these operations fails:
// absent names and ids make them do nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad {

// Removes the global and every configuration's replacement text for it, then invalidates every
// feature (also when no such global exists). Expressions that still use the name are left as
// they are and fail at the next evaluation.
void delete_global(Document& document, std::string_view name);

// Stores `text` under `name`, replacing an earlier text, then invalidates every feature.
void set_global(Document& document, std::string_view name, std::string text);

bool has_dimension_equation(const Document& document, SketchId sketch, ConstraintId relation);

// Removes the equation, and the sketch's entry once it holds no equation. Invalidates nothing:
// the caller re-solves the sketch.
void remove_dimension_equation(Document& document, SketchId sketch, ConstraintId relation);

}  // namespace cad
