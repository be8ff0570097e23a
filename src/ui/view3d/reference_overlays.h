#pragma once
// The reference geometry the 3D view paints over the shaded model, after the planes: the plane a
// Ctrl-drag is making, the axis or plane an open page previews, the coordinate systems as
// coloured axis triads, and the 3D sketch and the assembly's move triad through their hooks.
// The viewport panel calls `draw_reference_overlays` once per frame on the user-interface thread;
// everything is projected through the state's camera for the view rectangle and nothing is kept.

#include <optional>

#include "cad_core/units.h"
#include "document/rebuild_outcome.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/view3d/reference_planes.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;
struct PlaneDragState;
struct ReferenceGeometryPreview;

// The quad of a plane being dragged: 150 mm, highlighted, labelled with the offset in the
// display units ("12.5 mm").
PlaneOverlay plane_drag_overlay(const PlaneDragState& drag, UnitSystem units);

// An axis of a page: a 2-wide line between the projected points with the label 8 pixels right
// of the first; nothing unless both points project.
void paint_preview_axis(Painter& painter, const Camera& camera, const Rect& viewport, const Vec3& start,
                        const Vec3& end, std::string_view label);
// The plane and axis of a page's preview, in the page colour.
void paint_reference_geometry_preview(Painter& painter, const Camera& camera, const Rect& viewport,
                                      const ReferenceGeometryPreview& preview, bool dark);

// A coordinate system: X, Y and Z 35 mm long from the origin in red, green and blue with their
// letters at the ends, and a dot at the origin. An origin behind the eye paints nothing; an axis
// whose end lies behind the eye is left out.
void paint_coordinate_triad(Painter& painter, const Camera& camera, const Rect& viewport,
                            const CoordinateSystemValue& frame);

// The frame's reference overlays of the active document, in order: the plane drag, the page's
// preview, the coordinate systems shown, the 3D sketch and the move triad.
void draw_reference_overlays(Painter& painter, const AppState& app, const Rect& viewport);

}  // namespace cad::ui
