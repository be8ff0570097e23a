#pragma once
// Global variables and dimension equations of a part: setting and deleting globals, looking up
// and removing the equation that drives a sketch dimension. Texts are stored unparsed; their
// errors show up only when they are evaluated before a rebuild. None of these operations fails:
// absent names and ids make them do nothing.

#include <map>
#include <span>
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

// ---- the feature values equations drive ----

// The names of the feature values an equation may drive (feature_equations' inner keys): those a
// configuration may replace, "Distance", "RevolveAngle", "FilletRadius", "ChamferDistance",
// "ShellThickness", "EdgeFlangeLength", then a Reference Plane's offset distance "PlaneOffset" and
// a Linear Pattern's spacing "PatternSpacing". An equation's value is the value as its page shows
// it: millimetres, and degrees for "RevolveAngle".
std::span<const std::string_view> feature_value_names();

// The feature's value of that name in `def`, or null when the definition has none.
double* feature_value_field(FeatureDef& def, std::string_view value);

// The value as its page labels it, the word the messages use: "Distance", "Angle", "Radius",
// "Distance", "Thickness", "Length"; the name itself for one that is not a feature value.
std::string_view feature_value_label(std::string_view value);

// The stored value of the feature value `value` given an equation's result `result`, the value
// being `current` now: radians for a revolve's degrees, and a plane's offset on the side it lies.
double feature_value_from_equation(std::string_view value, double result, double current);

// The equations that drive the feature's values (value name -> expression text), replacing those
// it had; none removes the feature's entry. Invalidates nothing: the caller's edit does.
void set_feature_equations(Document& document, FeatureId feature, std::map<std::string, std::string> equations);
// The feature's equations; empty when it has none.
const std::map<std::string, std::string>& feature_equations_of(const Document& document, FeatureId feature);

// Removes the equation, and the sketch's entry once it holds no equation. Invalidates nothing:
// the caller re-solves the sketch.
void remove_dimension_equation(Document& document, SketchId sketch, ConstraintId relation);

}  // namespace cad
