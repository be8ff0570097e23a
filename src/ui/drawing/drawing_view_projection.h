#pragma once
// The auxiliary and projected views made from the live model (the projection itself is
// drawing/model_projection.h): they copy the source's shapes into place, project them at the
// parent's scale, put the new view beside its parent on the active sheet and remember where the
// projection sits in it. The view commands (drawing_view_creation.h) work out the orientation and
// gather the shapes first.
//
// UI thread. Every shape copied here goes into the caller's `OwnedShapes`, which gives it back to
// the kernel on every path; the shapes handed in stay the caller's.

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
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;

// "{parent}-{Side}": the side's word upper-cased for a parent name with upper-case letters and no
// lower-case ones, lower-cased for the other way round, else as it is ("FRONT-LEFT",
// "front-left", "Front-Left", "12-Left").
std::string projected_view_label(std::string_view parent_name, ProjectionSide side);

// An auxiliary view of the parent, looking across its edge `edge_index`.
struct AuxiliaryProjectionRequest {
    std::span<const PlacedShape> shapes;
    ViewAxes axes;
    ViewId parent = 0;
    std::string parent_name;
    double parent_scale = 1;
    std::uint64_t edge_index = 0;
    Vec3 edge_direction{};  // the picked edge's model direction, unit
    ProjectionSide side = ProjectionSide::Right;
};

// A view projected from the parent towards `side`.
struct ProjectedProjectionRequest {
    std::span<const PlacedShape> shapes;
    ViewAxes axes;
    ViewId parent = 0;
    std::string parent_name;
    double parent_scale = 1;
    ProjectionSide side = ProjectionSide::Right;
};

// The failure texts of the two kinds begin with these words.
inline constexpr std::string_view kAuxiliaryKind = "Auxiliary view";
inline constexpr std::string_view kProjectedKind = "Projected view";

// The kernel's part of an auxiliary or projected view, on any thread: the shapes copied into place
// ("{kind} component transform failed: {}", every copy in `created`) and projected ("{kind}
// projection failed: {}"), at model scale.
std::expected<std::vector<HlrPolyline>, std::string> project_view_beside_parent(GeometryKernel& kernel,
                                                                                std::span<const PlacedShape> shapes,
                                                                                const ViewAxes& axes,
                                                                                std::string_view kind,
                                                                                PlacedCopies& created);

// The frame's part: the projection scaled to the parent and the view placed as below (the
// request's shapes are not read); an assembly's edges are handed over from `components` when
// they were projected with the view (hand_placed_view_edges).
std::expected<std::string, std::string> place_auxiliary_view(DrawingContext state,
                                                             const AuxiliaryProjectionRequest& request,
                                                             std::vector<HlrPolyline> edges,
                                                             const ViewComponentLines* components = nullptr);
std::expected<std::string, std::string> place_projected_view(DrawingContext state,
                                                             const ProjectedProjectionRequest& request,
                                                             std::vector<HlrPolyline> edges,
                                                             const ViewComponentLines* components = nullptr);

}  // namespace cad::ui
