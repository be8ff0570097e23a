#pragma once
// The auxiliary and projected views beside their parent (the projection itself is
// drawing/model_projection.h): the source's shapes copied into place and projected, at model
// scale, on any thread; then the projection scaled to the parent, the new view put beside its
// parent on the page and where the projection sits in it remembered.
//
// Every shape copied here goes into the caller's `PlacedCopies`, which gives it back to the
// kernel on every path; the shapes handed in stay the caller's.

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
#include "drawing/placed_shapes.h"
#include "geometry/kernel.h"

namespace cad {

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

// The kernel's part of an auxiliary or projected view: the shapes copied into place
// ("{kind} component transform failed: {}", every copy in `created`) and projected ("{kind}
// projection failed: {}"), at model scale.
std::expected<std::vector<HlrPolyline>, std::string> project_view_beside_parent(GeometryKernel& kernel,
                                                                                std::span<const PlacedShape> shapes,
                                                                                const ViewAxes& axes,
                                                                                std::string_view kind,
                                                                                PlacedCopies& created);

// "VIEW A" to "VIEW Z" without I and O: the first that no view is named, compared exactly;
// "VIEW {n}" with n one more than the number of views when all 24 are taken.
std::string next_auxiliary_view_label(std::span<const DrawingView> views);

// The page's part: `edges` scaled to the parent's scale on the page (1 when it has none usable),
// the view named and put beside its parent ("{kind} placement failed: {}", the page as it was),
// and its projection's origin on the page remembered. The request's shapes are not read.
std::expected<ViewId, std::string> add_auxiliary_beside_parent(DrawingSheetPage& page,
                                                               const AuxiliaryProjectionRequest& request,
                                                               std::vector<HlrPolyline> edges);
std::expected<ViewId, std::string> add_projected_beside_parent(DrawingSheetPage& page,
                                                               const ProjectedProjectionRequest& request,
                                                               std::vector<HlrPolyline> edges);

}  // namespace cad
