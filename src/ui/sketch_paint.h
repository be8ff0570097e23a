#pragma once
// Drawing the sketch being edited over the 3D view, previews of geometry not yet in the
// document, snap markers and dashed guides, and live dragging of sketch geometry (one "edit
// sketch" step on release, the snapshot put back when cancelled). UI thread only.

#include <span>

#include "cad_core/ids.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "sketch/snap.h"
#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/sketch_mode_state.h"

namespace cad::ui {

class UiContext;
struct Response;

// The sketch with its selection and hover highlights, construction dashes and points.
void paint_sketch(Painter& painter, const AppState& state, const Rect& view, const Plane& frame,
                  const SketchId& sketch);
// Geometry that is not in the document (rubber bands, previews), in the preview colour.
void paint_sketch_preview(Painter& painter, const AppState& state, const Rect& view, const Plane& frame,
                          std::span<const sketch::EntityGeo> geometry);
// The marker of a snap at a screen point; `origin` uses the ring-and-square marker.
void paint_snap_marker(Painter& painter, Pos2 at, sketch::SnapKind kind, bool origin);
// A dashed segment (dash and gap of `dash` points; capped so no zoom makes millions of dashes).
void paint_dashed_line(Painter& painter, Pos2 a, Pos2 b, Color32 colour, float width, float dash);

// The pointer's point on the sketch plane; none when the ray misses it.
std::optional<SketchPoint> pointer_to_sketch_ray(const AppState& state, const Rect& view, const Plane& frame,
                                                 Pos2 pointer);
// The Select tool's press, drag and release on sketch geometry.
void sketch_drag_entity(UiContext& ctx, AppState& state, const Rect& view, const Response& response,
                        const Plane& frame, const SketchId& sketch, double tolerance, bool keep);
void begin_sketch_drag(AppState& state, const SketchId& sketch, SketchDrag drag);

}  // namespace cad::ui
