#pragma once
// The marker a dimension preview paints on what it measures: a translucent outline or disc with
// a cross at its centre. UI thread.

#include <cstdint>
#include <optional>
#include <span>

#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// `colour` is opaque; the fill takes it at `alpha`. With an outline whose every point shows it
// is filled and stroked; else a disc of `radius` plane units, at least 4 points.
void dimension_label_paint(ConstSketchContext context, const Rect& view, const Plane& frame, Vec2 centre,
                           Color32 colour, std::uint8_t alpha, std::optional<std::span<const Vec2>> outline,
                           double radius, Painter& painter);

}  // namespace cad::ui
