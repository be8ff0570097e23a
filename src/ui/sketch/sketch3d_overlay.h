#pragma once
// 3D sketches over the view: adding a line as one undo step, painting a sketch's points and lines
// and the rubber band of the line being drawn, and projecting model points into the view
// rectangle. The 3D sketch frame step
// (ui/sketch3d_input.h) and part mode's overlays call these on the user-interface thread.

#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/kit/context.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/sketch_context.h"
#include "viewport/camera.h"

namespace cad::ui {

struct Sketch3dOverlayStyle {
    Color32 point_color = Color32::opaque(255, 200, 80);
    Color32 line_color = Color32::opaque(255, 200, 80);
    float line_width = 2.0f;
};

inline constexpr float kSketch3dPointRadius = 3.5f;
inline constexpr Stroke kSketch3dRubberBand{1.5f, Color32::opaque(255, 255, 0)};

// Adds the line to the 3D sketch as one undo step "add 3D line". False, recording nothing, when
// the shown sketch refuses it (an end not finite, the ends 1e-9 or less apart) or the document no
// longer holds the sketch.
bool add_3d_sketch_line(SketchContext context, const SketchId& sketch, const sketch::Sketch3d& shown, const Vec3& start,
                        const Vec3& end);

// Where a model point lands in the view rectangle (screen points); none behind the eye.
std::optional<Pos2> world_to_viewport_pos(const Camera& camera, const Rect& canvas, const Vec3& point);

// Every entity in id order: points as filled circles, lines only when both ends project.
void draw_3d_sketch_overlay(Painter& painter, const Rect& canvas, const Camera& camera,
                            const std::map<SketchEntityId, sketch::Entity3d>& entities,
                            const Sketch3dOverlayStyle& style);

// The segment from `start` to `end` in the rubber band's stroke, when both ends project.
void draw_3d_line_preview(Painter& painter, const Rect& canvas, const Camera& camera, const Vec3& start,
                          const Vec3& end);

}  // namespace cad::ui
