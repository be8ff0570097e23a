#pragma once
// The sheet of a model's new standard drawing, made from the kernel's shapes: a part's four
// standard views with their dimensions, marks and callouts, down the scale ladder until the
// sheet fits its paper, and its isometric view shaded; an assembly's views of its placed
// components, the edges told which component each belongs to.
//
// Reads nothing but what it is given, so it runs on any thread; a shape released meanwhile
// makes its kernel call fail like any other failure.

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "drawing/drawing_ir.h"
#include "drawing/model_cylinders.h"
#include "drawing/placed_shapes.h"
#include "drawing/standard_drawing.h"
#include "geometry/kernel.h"

namespace cad {

// What a part's standard drawing is made from: the visible bodies, in body order, the same with
// their ids for the cylinders, and the part's cosmetic threads.
struct PartDrawingShapes {
    std::vector<ShapeHandle> shapes;
    std::vector<std::pair<BodyId, ShapeHandle>> bodies;
    std::vector<CylinderMark> threads;
};

// What an assembly's standard drawing is made from: the placed shapes of its drawn components,
// the same per component for the edges' owners, and whether it is shown exploded.
struct AssemblyDrawingShapes {
    std::vector<PlacedShape> placed;
    std::vector<DrawingComponentShapes> components;
    bool exploded = false;
};

// Makes the standard drawing of a part on the active sheet of `drawing` (a new drawing, its
// sheet still empty) and answers the setup the sheet still needs, if any (Fit Sheet Scale's
// refusal when no rung of the ladder fits an Engineering paper). The failure of the projection
// or of the sheet leaves `drawing` as it was.
std::expected<std::optional<std::string>, std::string> make_part_drawing_sheet(GeometryKernel& kernel,
                                                                               const PartDrawingShapes& part,
                                                                               DrawingDocument& drawing,
                                                                               const DrawingExportCheck& exports);

// The same for an assembly: the copies, projections and sheet of its placed components.
// "Drawing component transform failed: {}" when a copy cannot be placed.
std::expected<std::optional<std::string>, std::string> make_assembly_drawing_sheet(
    GeometryKernel& kernel, const AssemblyDrawingShapes& assembly, DrawingDocument& drawing,
    const DrawingExportCheck& exports);

}  // namespace cad
