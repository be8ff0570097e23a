#pragma once
// The model side of the drawing tools' cursor snapping: the vertices, line midpoints, circle
// centres and quadrants, and nearest edge points of the part's visible bodies that lie in the
// sketch plane; the link of a tool's defining points to model vertices; and the tool reference
// the sketch picker is told about. The picks themselves are in sketch_tool_input.h. Reads sketch
// mode's context only; UI thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "sketch/model_snap.h"
#include "sketch/snap.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// The sketch plane of the frame, cut where the section view is on.
SnapPlane snap_plane_for(ConstSketchContext context, const Plane& frame);

// Visible bodies of the last rebuild with a known owner and a topology, in body order.
std::vector<ModelSnapBody> model_snap_bodies(ConstSketchContext context);
// The reference of the tool in progress for the sketch picker, from the active tool, its anchor
// and the pending arc points.
sketch::SnapContext tool_snap_context(ConstSketchContext context, std::optional<SketchPoint> anchor);

// Replaces the snap relations of the tool's defining points by links to the model vertices they
// lie on (bodies built before the sketch's first consuming feature only).
void link_model_vertices(ConstSketchContext state, const SketchId& sketch, const sketch::SnapContext& context,
                         sketch::SnapResult& pick);

}  // namespace cad::ui
