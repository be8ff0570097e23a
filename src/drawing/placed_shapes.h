#pragma once
// The solids a drawing is projected from, as the kernel sees them: each rebuilt body with the
// placement that puts it into the drawing's model space, copied into place for a projection and
// given back when the work is done. Also which component each edge of an assembly view belongs
// to, learnt by projecting every component on its own into the view.
//
// Any thread: these read the page and the shapes handed in and nothing else. The shapes in a
// list belong to their models (or to a part's rebuild); the copies made here go back to the
// kernel on every path.

#include <array>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "drawing/drawing_ir.h"
#include "drawing/model_cylinders.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

// A rebuilt body of the kernel's store and the placement (column-major) that puts it into the
// drawing's model space: identity for a part's own bodies.
struct PlacedShape {
    ShapeHandle shape{};
    Matrix4 transform = Matrix4::identity();
    friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
};

// The cylinders of the visible bodies among `bodies` (a rebuild of `part`), from the topology the
// kernel describes; a body it cannot describe has none.
std::vector<ModelCylinder> visible_body_cylinders(GeometryKernel& kernel, const Document& part,
                                                  std::span<const BodyEntry> bodies);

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

// What one drawn component places where: its shapes at every one of its world placements.
struct DrawingComponentShapes {
    ComponentId component;
    std::vector<PlacedShape> placed;
};

// Sets the component of the edges of the views `views` of `page` from a projection of each
// component on its own: copies of its shapes at every placement are projected into each view's
// frame, laid on the sheet at the view's origin and scale, and handed to the edge matching with a
// tolerance of max(0.25 x scale, 0.001) sheet millimetres. A standard view is framed only on an
// eye-framed page; a view without a known frame or sheet origin keeps its edges as they were.
// Fails, at once, with "Drawing component transform failed: {kernel error}" or "Drawing
// projection failed: {kernel error}"; views done before a failure keep their new components.
// `shared` holds the copies the work made already (its views' projection), else they are made here.
std::expected<void, std::string> assign_drawing_components(GeometryKernel& kernel, DrawingSheetPage& page,
                                                           std::span<const ViewId> views,
                                                           std::span<const DrawingComponentShapes> inputs,
                                                           PlacedCopies* shared = nullptr);

// The same worked on a copy of the page, so that a failure part-way (or `inputs` failed already)
// is logged as a warning and leaves every view of `page` as it was.
void assign_components_or_warn(GeometryKernel& kernel, DrawingSheetPage& page, std::span<const ViewId> views,
                               const std::expected<std::vector<DrawingComponentShapes>, std::string>& inputs,
                               PlacedCopies* shared = nullptr);

// The same for every view of `page`.
void assign_page_components(GeometryKernel& kernel, DrawingSheetPage& page,
                            std::span<const DrawingComponentShapes> inputs, PlacedCopies* shared = nullptr);

// The shapes a drawing projects, as handles: an assembly's copied into place (every copy in
// `created`; "Drawing component transform failed: {}"), a part's bodies as they are.
std::expected<std::vector<ShapeHandle>, std::string> drawing_shapes_in_place(bool assembly,
                                                                             std::span<const PlacedShape> shapes,
                                                                             PlacedCopies& created);

// Each component projected on its own along a view's frame, in model millimetres, made while the
// view is placed off the frame so that its edges can be handed over once it is on the page.
struct ViewComponentLines {
    Vec3 right{};
    Vec3 sight{};
    std::vector<std::pair<ComponentId, std::vector<HlrPolyline>>> components;
};
// None without inputs, or when the kernel fails (logged). `shared` holds the copies the work made
// already (its view's projection), else they are made here.
std::optional<ViewComponentLines> project_view_components(
    GeometryKernel& kernel, const Vec3& right, const Vec3& sight,
    const std::optional<std::vector<DrawingComponentShapes>>& inputs, PlacedCopies* shared = nullptr);

// The edges of the placed view `id` handed to the components whose lines, laid at its origin and
// scale, they follow. False, with the page as it was, when the view has no frame or origin or was
// placed in another frame than the lines were made along.
bool match_view_component_lines(DrawingSheetPage& page, ViewId id, const ViewComponentLines& lines);

}  // namespace cad
