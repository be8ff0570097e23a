#pragma once
// Where a sketch point lands on the screen. Which sketch points coincide and which one lies
// nearest the pointer are the sketch module's (sketch/point_keys.h). UI thread.

#include <optional>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/point_keys.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"

namespace cad {
struct Camera;
}

namespace cad::ui {

// Where a sketch point lands in the view (screen points); none behind the eye.
std::optional<Pos2> sketch_to_screen(const Camera& camera, const Rect& view, const Plane& frame, Vec2 point);

}  // namespace cad::ui
