#pragma once
// The solids a drawing is projected from, each with where the drawing's model space puts it:
// the visible bodies of a part where they are, or every drawn component of an assembly at its
// world placements. The projections copy each one into place in the kernel and give the copies
// back when they are done. Also which component each edge of an assembly view belongs to,
// learnt by projecting every component on its own into the view.
//
// A component is drawn unless it is suppressed, hidden in the active display state, or left out
// while components are isolated; its model is the one the tab's component cache holds for its
// file (resolved against the assembly's folder) and configuration. The shapes in the list belong
// to those models (or to the part's rebuild): users of the list never release them.
//
// UI thread, on the live tab's state.

#include <array>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "drawing/drawing_ir.h"
#include "drawing/model_cylinders.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// A rebuilt body of the kernel's store and the placement (column-major) that puts it into the
// drawing's model space: identity for a part's own bodies.
struct PlacedShape {
    ShapeHandle shape{};
    Matrix4 transform = Matrix4::identity();
    friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
};

// The component is drawn: not suppressed, shown in the active display state, and inside the
// isolated set while components are isolated.
bool component_is_drawn(const DocumentSession& state, const ComponentInstance& component);

// The part's visible bodies in body order, each where it is.
std::vector<PlacedShape> visible_part_shapes(const DocumentSession& state);

// The cylinders of the visible bodies among `bodies` (a rebuild of `part`), from the topology the
// kernel describes; a body it cannot describe has none.
std::vector<ModelCylinder> visible_body_cylinders(GeometryKernel& kernel, const Document& part,
                                                  std::span<const BodyEntry> bodies);

// Every drawn component of the open assembly at each of its world placements
// (component_world_transforms), in component order: a part's visible bodies in body order, each
// at every placement; a sub-assembly's body instances each at every placement composed with the
// instance's own placement in the sub-assembly. Empty without drawn components. Fails with "Drawing requires a rebuilt
// component: {path}" for a drawn component whose model is not loaded, and with "Nested drawing source has no exact
// geometry: {path}" for a sub-assembly that has components but no exact copies.
std::expected<std::vector<PlacedShape>, std::string> collect_drawing_source_shapes(ConstDrawingContext state);

// What the drawing's live source gives: the assembly's placed shapes when the drawing was made
// from the tab's assembly, else the part's visible bodies.
std::expected<std::vector<PlacedShape>, std::string> drawing_source_shape_list(ConstDrawingContext state);

// Each shape copied into place, in order. Every copy goes to `created` as soon as it exists, so
// that the caller's owner gives it back on every path; the first failure stops the copying.
KernelResult<std::vector<ShapeHandle>> place_shapes(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                                    OwnedShapes& created);

// The copies into place one piece of drawing work makes: a shape asked for again at the same
// placement (the whole assembly for its views, then each component alone for its edges) is the
// copy already made, since a copy is a deep one. Every copy goes back when this goes.
class PlacedCopies {
public:
    explicit PlacedCopies(GeometryKernel& kernel) : kernel_(&kernel), owned_(kernel) {}
    KernelResult<ShapeHandle> copy(const PlacedShape& placed);
    // The same for each shape in order; the first failure stops the copying.
    KernelResult<std::vector<ShapeHandle>> place(std::span<const PlacedShape> shapes);

private:
    GeometryKernel* kernel_;
    OwnedShapes owned_;
    std::map<std::pair<ShapeHandle, std::array<double, 16>>, ShapeHandle> made_;
};

// Sets the component of the edges of the views `views` of `page` from a projection of each drawn
// component on its own: copies of its shapes at every placement are projected into each view's
// frame, laid on the sheet at the view's origin and scale, and handed to the edge matching with a
// tolerance of max(0.25 x scale, 0.001) sheet millimetres. A standard view is framed only on an
// eye-framed page; a view without a known frame or sheet origin keeps its edges as they were.
// Fails, at once, with the missing-model text above, "Drawing component transform failed:
// {kernel error}" or "Drawing projection failed: {kernel error}"; views done before a failure
// keep their new components. Every copy is released before it returns.
// The two halves of it: what each drawn component places where, taken from the tab (the handles
// stay the component models'), and the copies, projections and matching made from that on any
// thread (a shape released meanwhile fails like any other kernel failure).
struct DrawingComponentShapes {
    ComponentId component;
    std::vector<PlacedShape> placed;
};
std::expected<std::vector<DrawingComponentShapes>, std::string> drawing_component_shapes(ConstDrawingContext state);
// `shared` holds the copies the work made already (its views' projection), else they are made here.
std::expected<void, std::string> assign_drawing_components(GeometryKernel& kernel, DrawingSheetPage& page,
                                                           std::span<const ViewId> views,
                                                           std::span<const DrawingComponentShapes> inputs,
                                                           PlacedCopies* shared = nullptr);

// The edges of the views `views` of the active sheet assigned to the components that made them
// (an assembly drawing only). A failure is logged as a warning and leaves the sheet as it was.
void project_assembly_view_edges(DrawingContext state, std::span<const ViewId> views);
// The same for every view of `page` on any thread, from the components taken on the frame.
void assign_page_components(GeometryKernel& kernel, DrawingSheetPage& page,
                            std::span<const DrawingComponentShapes> inputs, PlacedCopies* shared = nullptr);

// The shapes a drawing projects, as handles: an assembly's copied into place (every copy in
// `created`; "Drawing component transform failed: {}"), a part's bodies as they are.
std::expected<std::vector<ShapeHandle>, std::string> drawing_shapes_in_place(bool assembly,
                                                                             std::span<const PlacedShape> shapes,
                                                                             PlacedCopies& created);

// The same for a view placed off the frame, in three steps. Its components' shapes, taken on the
// frame when the placement starts (none for a part's drawing, or when a model is missing: logged);
// each component projected along the view's frame in model millimetres, on the placement's
// thread (none without inputs, or when the kernel fails: logged); and the placed view's edges
// handed to the components whose lines, laid at its origin and scale, they follow. Without lines,
// or when the view was placed in another frame than they were made along, the last step is
// project_assembly_view_edges.
struct ViewComponentLines {
    Vec3 right{};
    Vec3 sight{};
    std::vector<std::pair<ComponentId, std::vector<HlrPolyline>>> components;
};
std::optional<std::vector<DrawingComponentShapes>> placed_view_component_inputs(ConstDrawingContext state);
// `shared` holds the copies the work made already (its view's projection), else they are made here.
std::optional<ViewComponentLines> project_view_components(
    GeometryKernel& kernel, const Vec3& right, const Vec3& sight,
    const std::optional<std::vector<DrawingComponentShapes>>& inputs, PlacedCopies* shared = nullptr);
void hand_placed_view_edges(DrawingContext state, ViewId id, const ViewComponentLines* lines);

}  // namespace cad::ui
