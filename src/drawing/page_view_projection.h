#pragma once
// New views added to a drawing page from a hidden-line projection the caller has already made:
// a model view centred on a placement point, auxiliary and projected views searched into free
// room beside their parent, section views (and a section cut again in place), and the
// flat-pattern view of a sheet-metal part with its outline's lower-left corner on the placement
// point. Each gives the view the next free id, writes every
// projected edge both as line work on the page's layers and as an edge of the view, and appends
// the view. A failure leaves the sheet and the view list exactly as they were. Sheet
// millimetres; any thread.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/new_view_placement.h"
#include "drawing/section_caps.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// A model view of `projection` (model millimetres) drawn at `scale` with the centre of its box
// on `placement`. The result's origin is where the view plane's origin landed on the sheet.
std::expected<ModelViewPlacement, CadError> add_model_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                           std::string name, std::span<const HlrPolyline> projection,
                                                           double scale, ModelViewSpec definition, Point2 placement);

// An auxiliary view looking along the parent's edge `edge_index`, put on `side` of the parent.
// The projection is already at the parent's scale; `sheet_scale` is the page's paper scale,
// finite and positive.
std::expected<ViewId, CadError> add_auxiliary_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                   std::string name, std::span<const HlrPolyline> projection,
                                                   double scale, ViewId parent, std::uint64_t edge_index,
                                                   const Vec3& edge_direction, ProjectionSide side, double sheet_scale);

// A view projected from the parent towards `side`, beside it; otherwise as the auxiliary view.
std::expected<ViewId, CadError> add_projected_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                   std::string name, std::span<const HlrPolyline> projection,
                                                   double scale, ViewId parent, ProjectionSide side,
                                                   double sheet_scale);

// The flat pattern drawn at `scale` with its outline's lower-left corner on `placement`: its own
// layers appended to the page as they are, the name upper-cased (ASCII letters only) as the label
// on "VIEW_LABELS", the profile's lines, circles and polylines as the view's edges.
std::expected<ViewId, CadError> add_flat_pattern_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                      const std::string& name, const FlatPattern& pattern, double scale,
                                                      Point2 placement);

// A section view of the cut model's projection (view-plane coordinates; hidden edges are not
// drawn) with its cap-face groups hatched, the view plane's origin on `placement`, the name as
// its label below it. Scale 1: the geometry is only moved.
std::expected<ViewId, CadError> add_section_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                 const std::string& name, std::span<const HlrPolyline> projection,
                                                 std::span<const std::vector<CapLoop>> cap_groups, double hatch_spacing,
                                                 double hatch_angle, Point2 placement, const Plane& plane,
                                                 std::span<const SectionStep> segments);

// The section view `id` cut again: what it owned leaves the sheet (one polyline per old edge, the
// hatch along its angle within its edges' box, its label) while the line work and hatch of the
// views beside it stay; the new geometry keeps the old lower-left corner, and the view keeps its
// id and its place in the list. Refused for a view the page's dimensions refer to, or whose cut
// cannot be edited.
std::expected<void, CadError> recut_section_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                 std::span<const Dimension> dimensions, ViewId id,
                                                 const std::string& name, std::span<const HlrPolyline> projection,
                                                 std::span<const std::vector<CapLoop>> cap_groups, double hatch_spacing,
                                                 double hatch_angle, const Plane& plane,
                                                 std::span<const SectionStep> segments);

// The hidden-line projection of the shapes for a model view: the sheet's x axis along `right`,
// looking along `sight`, the eye in front of the shapes (project_shapes_along). The caller's
// shapes are projected as they are and stay the caller's.
KernelResult<std::vector<HlrPolyline>> model_view_projection(GeometryKernel& kernel,
                                                             std::span<const ShapeHandle> shapes,
                                                             const ModelViewSpec& definition);

// The projectors of the drawing's view placement bound to the operations above.
class PageViewProjectors final : public ViewProjectors {
public:
    std::expected<ViewId, CadError> section(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                            const std::string& name, std::span<const HlrPolyline> projected_edges,
                                            std::span<const std::vector<CapLoop>> cut_regions, double hatch_spacing,
                                            double hatch_angle, double x, double y, const Plane& plane,
                                            std::span<const SectionStep> segments) override;
    std::expected<ModelViewPlacement, CadError> model_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                           const std::string& name, std::span<const HlrPolyline> source,
                                                           double scale, const ModelViewSpec& view, double x,
                                                           double y) override;
    std::expected<ViewId, CadError> flat_pattern(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                 const std::string& name, const FlatPattern& pattern, double scale,
                                                 double x, double y) override;
};

}  // namespace cad
