#pragma once
// The geometric tests a revolve asks of its profile sketch: whether a line of the sketch plane
// runs through the closed profile (material on both sides of it), and whether a sketch yields a
// closed profile at all; and the one-line description of an axis in sketch coordinates. The
// Revolve command uses the first to pass over crossing centerlines when it picks an axis for the
// user, the feature checks use it to refuse such an axis, and the profile pages use the second.
// Pure functions over the sketch; the profile is built anew on every call. Any thread.

#include <string>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"

namespace cad {
struct Document;
}
namespace cad::sketch {
struct Sketch;
}

namespace cad {

// True when the profile lies on both sides of the line through (x, y) along (dx, dy), by more
// than a tolerance of 1e-6 of the profile's largest coordinate (at least 1e-6): a line along an
// edge or touching a vertex does not straddle. False for a sketch without a profile, a point that
// is not finite, and a direction not longer than 1e-12.
bool profile_straddles_axis(const sketch::Sketch& sketch, double x, double y, double dx, double dy);

// The sketch exists in the document and its profile builds with at least one closed contour.
bool sketch_has_closed_profile(const Document& document, const SketchId& sketch);

// "Axis: sketch X axis (horizontal through origin)", "Axis: vertical line at x = 5 mm", ...;
// lengths in the display unit, up to 6 decimals.
std::string revolve_axis_description(Vec2 origin, Vec2 direction, UnitSystem units);

}  // namespace cad
