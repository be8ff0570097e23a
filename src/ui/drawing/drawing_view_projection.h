#pragma once
// The auxiliary and projected views made from the live model, put on the active sheet as one
// undo step (the projection and the page's rules are drawing/parent_view_projection.h). The view
// commands (drawing_view_creation.h) work out the orientation and gather the shapes first.
//
// UI thread.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/vec.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_orientation_chain.h"
#include "drawing/model_projection.h"
#include "drawing/parent_view_projection.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;

// The frame's part: the view placed on the active sheet as add_auxiliary_beside_parent and
// add_projected_beside_parent say; an assembly's edges are handed over from `components` when
// they were projected with the view (hand_placed_view_edges).
std::expected<std::string, std::string> place_auxiliary_view(DrawingContext context,
                                                             const AuxiliaryProjectionRequest& request,
                                                             std::vector<HlrPolyline> edges,
                                                             const ViewComponentLines* components = nullptr);
std::expected<std::string, std::string> place_projected_view(DrawingContext context,
                                                             const ProjectedProjectionRequest& request,
                                                             std::vector<HlrPolyline> edges,
                                                             const ViewComponentLines* components = nullptr);

}  // namespace cad::ui
