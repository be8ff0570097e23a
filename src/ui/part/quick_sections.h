#pragma once
// The Properties panel's sections that make simple features straight from the selection: the
// face section (shell, offset surface, draft, split line, move face, the axis of a cylinder), the
// edge section (fillet, chamfer, edge flange, the axis of an edge) and the helix section while
// the Helix/Spiral command waits. Their values live in the application state (wall thickness,
// offsets, draft angle, tangent propagation, the helix's radius, pitch, turns and hand); each
// frame a section builds its definitions from them, keeps a live preview of its own kind in step,
// and hands the definitions to the rows of quick_feature_rows.h. The reference axis buttons and
// Create Helix add their feature themselves (one undo step "add feature"). Drawn every frame on
// the UI thread by the Properties panel.

#include <optional>
#include <span>

#include "document/feature_solid.h"
#include "ui/state/part_context.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The first selected item is a face.
void face_section(UiContext& ctx, AppState& app);
// The first selected item is an edge.
void edge_section(UiContext& ctx, PartContext context);
// Nothing is selected and the Helix/Spiral command waits.
void helix_section(UiContext& ctx, AppState& app);

// ---- the decisions behind the sections, over the last applied rebuild

// The one selected face is a usable cylinder: its axis can be made.
bool cylinder_axis_offered(const DocumentSession& session, std::span<const SelectionItem> faces);
// The one selected edge is usable and may carry an axis (a cylinder's seam may not).
bool edge_axis_offered(const DocumentSession& session, std::span<const SelectionItem> edges);
// The first edge, in selection order, that an edge flange could stand on: usable, of a sheet
// body, resolving in its owner's result, and not a seam.
std::optional<SelectionItem> first_flange_edge(const DocumentSession& session, std::span<const SelectionItem> edges);

// "Create Reference Axis" of the two sections: an "Axis{n}" along the cylinder or through the
// edge; false (and nothing added) when the item no longer makes a reference.
bool create_cylinder_axis(PartContext context, const SelectionItem& face);
bool create_edge_axis(PartContext context, const SelectionItem& edge);

// ---- the Helix/Spiral command

// The command: empties the selection and shows the helix section.
void open_helix_section(PartContext context);
// The helix the section's values describe, on the top plane.
Helix helix_section_definition(ConstPartContext context);
// "Create Helix" adds the helix (one undo step "add feature"); "Cancel" drops its preview. Both
// end the command.
void create_helix_from_section(PartContext context);
void cancel_helix_section(PartContext context);

}  // namespace cad::ui
