#pragma once
// The sheets a model's standard views are laid out on, made from the kernel's shapes: a new
// drawing's (a part's four standard views with their dimensions, marks and callouts, down the
// scale ladder until the sheet fits its paper, its isometric view shaded; an assembly's views of
// its placed components, the edges told which component each belongs to), and Standard 3 View's
// Front, Top and Right on the active sheet of a drawing.
//
// Reads nothing but what it is given, so it runs on any thread; a shape released meanwhile
// makes its kernel call fail like any other failure.

#include <cstdint>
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

// What Standard 3 View lays out: the model's shapes and the drawing as it was.
struct ThreeViewInputs {
    bool assembly = false;
    bool any_exploded = false;
    SheetFormatStyle style{};
    std::vector<PlacedShape> shapes;  // the part's visible bodies, or the assembly's placed components
    std::optional<std::vector<DrawingComponentShapes>> components;  // an assembly's, to hand the edges to
    std::vector<CylinderMark> threads;
    DrawingDocument before;
};

// The sheet Standard 3 View makes: the drawing with the views on its active page, and whether
// they fit the paper.
struct ThreeViewSheet {
    DrawingDocument document;
    bool fits = false;
};

// The kernel's part of Standard 3 View: the four projections, the first rung of the scale ladder
// at which the sheet can be exported (`exports`; else the last that could be built), the
// Isometric view left out, and an assembly's edges handed to their components. "Standard 3 View:
// the model could not be laid out on this sheet" when no rung could be built.
std::expected<ThreeViewSheet, std::string> lay_out_three_views(GeometryKernel& kernel, const ThreeViewInputs& in,
                                                               const DrawingExportCheck& exports);

}  // namespace cad
