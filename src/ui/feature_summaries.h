#pragma once
// One-line descriptions the feature pages show for what a feature is attached to: a revolve's
// axis in its sketch, and how a reference plane is defined. Pure functions, any thread.

#include <string>

#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_refs.h"

namespace cad::ui {

// "Axis: sketch X axis (horizontal through origin)", "Axis: vertical line at x = 5 mm", ...;
// lengths in the display unit, up to 6 decimals.
std::string revolve_axis_description(Vec2 origin, Vec2 direction, UnitSystem units);
// "On the Top plane.", "Top +10 mm along its normal.", "Through three points.", ...
std::string plane_definition_summary(const PlaneRef& plane);

}  // namespace cad::ui
