#pragma once
// Drawing the sketch being edited over the 3D view, previews of geometry not yet in the
// document, snap markers and dashed guides, and live dragging of sketch geometry (one "edit
// sketch" step on release, the snapshot put back when cancelled). UI thread only.

#include <cstdint>
#include <optional>
#include <span>

#include "cad_core/ids.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "sketch/snap.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/kit/sketch_preview_primitives.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;
struct Response;

// The sketch with its selection and hover highlights, construction dashes and points.
void paint_sketch(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                  const SketchId& sketch);
// Geometry that is not in the document (rubber bands, previews), in the preview colour.
void paint_sketch_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                          std::span<const sketch::EntityGeo> geometry);
// The stroke of a preview primitive's style.
Stroke preview_stroke(PreviewStyle style);
// A tool's preview primitives: shapes as paint_sketch_preview draws them, point lists joined in
// order, texts centred on their point at their height in screen points.
void paint_preview_primitives(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                              std::span<const PreviewPaintPrimitive> primitives);
// The marker of a snap at a screen point; `origin` uses the ring-and-square marker.
void paint_snap_marker(Painter& painter, Pos2 at, sketch::SnapKind kind, bool origin);
// A dashed segment (dash and gap of `dash` points; capped so no zoom makes millions of dashes).
void paint_dashed_line(Painter& painter, Pos2 a, Pos2 b, Color32 colour, float width, float dash);

// The marker shapes, all in the snap colour.
enum class SnapMarker : std::uint8_t {
    Square,         // +-4 outline
    Triangle,       // point up
    Circle,         // radius 4.5 outline
    HorizontalBar,  // 12 wide
    VerticalBar,
    DotOnBar,  // dot with a bar 5 below
    DotInRing,
    RingAndSquare,  // the sketch origin
};
// Point snaps get the square, a midpoint the triangle, a centre the circle, the axes their bars,
// a point on a line the dot on a bar and a point on a circle the dot in a ring.
SnapMarker snap_marker_for(sketch::SnapKind kind);
void paint_snap_marker_shape(Painter& painter, Pos2 at, SnapMarker marker);
// A filled triangle from `tip` back to `base`, `half_width` to each side; nothing without a
// direction.
void paint_arrow_head(Painter& painter, Pos2 tip, Pos2 base, float half_width, Color32 colour);

// The pointer's point on the sketch plane; none when the ray misses it.
std::optional<SketchPoint> pointer_to_sketch_ray(ConstSketchContext context, const Rect& view, const Plane& frame,
                                                 Pos2 pointer);
// The Select tool's press, drag and release on sketch geometry.
void sketch_drag_entity(UiContext& ctx, SketchContext context, const Rect& view, const Response& response,
                        const Plane& frame, const SketchId& sketch, double tolerance, bool keep);
void begin_sketch_drag(SketchContext context, const SketchId& sketch, SketchDrag drag);

}  // namespace cad::ui
