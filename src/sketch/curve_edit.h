#pragma once
// Direct edits of curve handles: a conic's control point and weight, an ellipse's major axis end
// and minor radius, a spline's control points. Each edits the defining value and re-solves; a
// drag whose re-solve cannot be satisfied is refused and leaves the sketch as it was.

#include <cstdint>
#include <expected>

#include "cad_core/error.h"
#include "sketch/sketch.h"
#include "sketch/solver.h"

namespace cad::sketch {

std::expected<SolveReport, CadError> drag_conic_control(Sketch& sketch, const SketchEntityId& id, Vec2 target);
std::expected<SolveReport, CadError> drag_ellipse_major_axis(Sketch& sketch, const SketchEntityId& id, Vec2 target);
std::expected<SolveReport, CadError> drag_ellipse_minor_radius(Sketch& sketch, const SketchEntityId& id, Vec2 target);
std::expected<SolveReport, CadError> drag_spline_control(Sketch& sketch, const SketchEntityId& id, std::uint32_t index,
                                                         Vec2 target);
std::expected<SolveReport, CadError> set_conic_weight(Sketch& sketch, const SketchEntityId& id, double weight);

}  // namespace cad::sketch
