#pragma once
// The solids the live tab's drawing is projected from, each with where the drawing's model space
// puts it: the visible bodies of a part where they are, or every drawn component of an assembly
// at its world placements. What the kernel does with them (the copies into place, the
// projections, which component each edge belongs to) is drawing/placed_shapes.h.
//
// A component is drawn unless it is suppressed, hidden in the active display state, or left out
// while components are isolated; its model is the one the tab's component cache holds for its
// file (resolved against the assembly's folder) and configuration. The shapes in the list belong
// to those models (or to the part's rebuild): users of the list never release them.
//
// UI thread, on the live tab's state.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "drawing/drawing_ir.h"
#include "drawing/placed_shapes.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The component is drawn: not suppressed, shown in the active display state, and inside the
// isolated set while components are isolated.
bool component_is_drawn(const DocumentSession& session, const ComponentInstance& component);

// The part's visible bodies in body order, each where it is.
std::vector<PlacedShape> visible_part_shapes(const DocumentSession& session);

// Every drawn component of the open assembly at each of its world placements
// (component_world_transforms), in component order: a part's visible bodies in body order, each
// at every placement; a sub-assembly's body instances each at every placement composed with the
// instance's own placement in the sub-assembly. Empty without drawn components. Fails with "Drawing requires a rebuilt
// component: {path}" for a drawn component whose model is not loaded, and with "Nested drawing source has no exact
// geometry: {path}" for a sub-assembly that has components but no exact copies.
std::expected<std::vector<PlacedShape>, std::string> collect_drawing_source_shapes(ConstDrawingContext context);

// What the drawing's live source gives: the assembly's placed shapes when the drawing was made
// from the tab's assembly, else the part's visible bodies.
std::expected<std::vector<PlacedShape>, std::string> drawing_source_shape_list(ConstDrawingContext context);

// What each drawn component of the tab's assembly places where (drawing/placed_shapes.h does
// the copies, projections and edge matching on any thread). The handles stay the component
// models'; fails with the missing-model text above.
std::expected<std::vector<DrawingComponentShapes>, std::string> drawing_component_shapes(ConstDrawingContext context);

// The edges of the views `views` of the active sheet assigned to the components that made them
// (an assembly drawing only). A failure is logged as a warning and leaves the sheet as it was.
void project_assembly_view_edges(DrawingContext context, std::span<const ViewId> views);

// A view placed off the frame has its components' edges in three steps: its components' shapes,
// taken on the frame when the placement starts (none for a part's drawing, or when a model is
// missing: logged); each component projected along the view's frame on the placement's thread
// (project_view_components); and the placed view's edges handed to the components whose lines
// they follow. Without lines, or when the view was placed in another frame than they were made
// along, the last step is project_assembly_view_edges.
std::optional<std::vector<DrawingComponentShapes>> placed_view_component_inputs(ConstDrawingContext context);
void hand_placed_view_edges(DrawingContext context, ViewId id, const ViewComponentLines* lines);

}  // namespace cad::ui
