#pragma once
// Project Geometry: model edges picked in the view become sketch entities that stay linked to
// their edges, and one broken link is repaired by picking a replacement edge. The session itself
// is opened by the sketch commands (`begin_convert_entities`, `begin_reselect_projected_edge`);
// each frame the sketch view previews the plan, the page asks why OK cannot proceed, OK applies
// and Cancel or Escape cancels. A refusal leaves the document and its history unchanged. UI
// thread; reads the rebuilt topologies the application keeps per feature. What a pick of edges
// projects and why it cannot are the document module's (document/sketch_projection.h).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/sketch_projection.h"
#include "geometry/profile.h"
#include "geometry/reference.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/selection_item.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// A click's picked items in the view while Project Geometry runs in the open sketch (`repairing`:
// one projected edge is being reselected), with the modifier keys. Nothing hit clears the
// selection, with "Reselect projected edge: selection cleared" during a repair, else, without
// Shift or Ctrl, "Project Geometry: selection cleared". Otherwise the list is updated as for any
// click and, while it holds something, the line reads "Project Geometry: source selected; Apply
// when ready".
void project_geometry_pick(SketchContext context, std::span<const SelectionItem> items, bool shift, bool ctrl,
                           bool repairing);

// The edges of the application selection (a face gives all of its edges), by feature, then
// index, each once.
std::vector<PickedEdge> collect_picked_edges(ConstSketchContext context);

// The plans of document/sketch_projection.h for this tab's selection, rebuild and sketch plane.
ProjectionPlan plan_projection(ConstSketchContext context, const SketchId& sketch);

std::expected<RepairPlan, std::string> plan_edge_repair(ConstSketchContext context, const SketchId& sketch,
                                                        const SketchEntityId& entity);

// None when OK may be pressed, else what the page shows.
std::optional<std::string> project_geometry_problem(ConstSketchContext context, const SketchId& sketch);
// True when the session was applied and closed; a refusal keeps it open with its message.
bool apply_project_geometry(SketchContext context, const SketchId& sketch);
void cancel_project_geometry(SketchContext context);

// The entities the session would add (or the repaired one), drawn dashed over the sketch.
void paint_project_geometry_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame);

}  // namespace cad::ui
