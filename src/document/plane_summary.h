#pragma once
// The one-sentence description of how a plane is defined ("On the Top plane.", "At 30 degrees
// to its base plane, about an edge or axis.", ...), offered to the wings below the feature pages
// that describe planes too (sketch mode's plane messages). A pure function, any thread.

#include <string>

#include "document/feature_refs.h"

namespace cad {

// "On the Top plane.", "Top +10 mm along its normal.", "Through three points.", ...
std::string plane_definition_summary(const PlaneRef& plane);

}  // namespace cad
