#pragma once
// The solids a drawing is projected from, each with where the drawing's model space puts it:
// the visible bodies of a part where they are, or every drawn component of an assembly at its
// world placement. The projections copy each one into place in the kernel and give the copies
// back when they are done.
//
// UI thread, on the live tab's state.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "file_io/drawing_ir.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad::ui {

struct AppState;

// A rebuilt body of the kernel's store and the placement (column-major) that puts it into the
// drawing's model space: identity for a part's own bodies.
struct PlacedShape {
    ShapeHandle shape{};
    Matrix4 transform = Matrix4::identity();
    friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
};

// The part's visible bodies in body order, each where it is.
std::vector<PlacedShape> visible_part_shapes(const AppState& state);

// Every drawn component of the open assembly (sub-assemblies' shapes included) at its world
// placement, or the text of why they cannot be collected.
std::expected<std::vector<PlacedShape>, std::string> collect_drawing_source_shapes(const AppState& state);

// What the drawing's live source gives: the assembly's placed shapes when the drawing was made
// from the tab's assembly, else the part's visible bodies.
std::expected<std::vector<PlacedShape>, std::string> drawing_source_shape_list(const AppState& state);

// Each shape copied into place, in order. Every copy goes to `created` as soon as it exists, so
// that the caller's owner gives it back on every path; the first failure stops the copying.
KernelResult<std::vector<ShapeHandle>> place_shapes(GeometryKernel& kernel, std::span<const PlacedShape> shapes,
                                                    OwnedShapes& created);

// The edges of the views `views` of the active sheet assigned to the components that made them
// (an assembly drawing only; failures are logged and leave the edges as they were).
void project_assembly_view_edges(AppState& state, std::span<const ViewId> views);

}  // namespace cad::ui
