#pragma once
// What the user can change when the kernel says a feature's size cannot be made: the kernel's
// own text says "infeasible" and names no field, so the line the user reads ends with a sentence
// naming the feature, the page field to change and its value. Called where rebuild and preview
// failures reach the session (worker_results.cpp). Plain function, any thread.

#include <optional>
#include <string>
#include <string_view>

#include "cad_core/units.h"
#include "document/feature_def.h"

namespace cad {

// For a failure text of the kernel that finds a size infeasible (a fillet radius, a chamfer
// distance, a shell thickness, a draft angle, a face offset), the sentence after it, such as
// "Fillet1's Radius of 50 mm is too large for the selected edges: enter a smaller Radius.";
// none for any other failure or kind. Lengths are shown in `units`.
std::optional<std::string> infeasible_size_advice(std::string_view feature_name, const FeatureDef& def,
                                                  std::string_view message, UnitSystem units);

// The message with that sentence after it, or the message alone.
std::string with_failure_advice(std::string message, std::string_view feature_name, const FeatureDef& def,
                                UnitSystem units);

}  // namespace cad
