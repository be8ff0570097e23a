#pragma once
// Turning a sketch into the planar input of the kernel: the closed loops of its
// non-construction curves (sketch_profile) or one chain of lines and arcs (sweep path).

#include <cstddef>
#include <expected>
#include <vector>

#include "cad_core/error.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// Cap on the steps of one loop or chain search over n pieces. The depth-first searches grow very
// fast when many pieces meet in one point and they run on the interface thread, so a search that
// runs out of steps ends as if no loop or chain existed. The n-squared share keeps long simple
// outlines (found at the deepest depth limit after n shallower tries) within the cap.
inline constexpr std::size_t kPieceSearchBaseSteps = 200000;
inline constexpr std::size_t piece_search_step_limit(std::size_t n) { return kPieceSearchBaseSteps + 4 * n * n; }

// Every closed loop of the sketch's non-construction curves, each as a contour, on plane. A text
// contributes one thin rectangle (8 % of its height wide) round each stroke of its lettering
// (text_layout.h), so what is drawn is what is extruded.
std::expected<Profile, CadError> sketch_profile(const Sketch& sketch, const Plane& plane);

// Uniform Catmull-Rom curve through the control points, sampled at max(samples, 2) points
// spread evenly over the whole parameter range.
std::vector<Vec2> spline_polyline(const std::vector<Vec2>& control, std::size_t samples);

// The sketch's lines and arcs as one chain (open or closed) in a profile of one contour.
std::expected<Profile, CadError> sweep_path_from_sketch(const Sketch& sketch, const Plane& plane);

}  // namespace cad::sketch
