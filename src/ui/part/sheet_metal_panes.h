#pragma once
// The small panes the Properties panel and the feature page show for the selection: the part's
// sheet parameters with their commit and the start of a Base Flange (a selected sketch), the
// start of an Edge Flange (a selected edge), and the trim of a surface body by an offset standard
// plane (a surface body's page). Drawn once per frame on the UI thread; what they keep between
// frames lives in the application state (sheet_metal_panes_state.h).

#include <cstdint>
#include <optional>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_body.h"
#include "document/members.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct PendingSheetParams;
struct SelectionItem;
class UiContext;

// What the sheet parameter rows start from this frame: the typed values while the part's
// parameters are still the ones they were typed against (both absent counts as the same),
// otherwise the part's parameters, or the defaults when it has none.
SheetParams working_sheet_params(const PendingSheetParams& pending, const std::optional<SheetParams>& part);

// "Relief width" and "Relief depth", each 0.1 to 1,000,000 mm.
bool relief_size_rows(UiContext& ctx, SheetParams& params, UnitSystem units);

// The part's sheet parameters ("Sheet thickness", "Bend radius", "K-factor", the relief rows),
// kept as typed between frames; "Set Sheet Params" stores them as one undo step "set sheet
// params" when they differ from the part's (or the part has none) and requests a rebuild;
// "Base Flange" opens that page on the sketch when it suits one.
void sheet_params_pane(UiContext& ctx, PartContext context, const SketchId& sketch);

// "Edge Flange": opens that page on the edge with its starting values; disabled when there is
// no edge or the edge gives no reference.
void edge_flange_pane(UiContext& ctx, PartContext context, const std::optional<SelectionItem>& edge);

// "Plane" and the three selectable labels "XY", "YZ", "XZ" (0, 1, 2).
bool trim_plane_row(UiContext& ctx, std::uint8_t& plane);

// The trim the pane's settings describe: the standard plane itself, or an offset of it when the
// offset is not zero.
TrimSurface trim_surface_definition(const BodyId& body, std::uint8_t plane, double offset_mm, bool keep_positive);

// The plane, its offset (0 to 1,000,000 mm) and the side to keep; the definition to add when
// "Create Trim Surface" was clicked this frame. The caller commits it (add_trim_surface) once it
// no longer holds references into the part's features.
std::optional<TrimSurface> trim_surface_pane(UiContext& ctx, PartContext context, const BodyId& body);

// The collapsing section "Trim Surface", after a separator, when the feature's last result is a
// surface body; nothing otherwise.
std::optional<TrimSurface> trim_surface_section(UiContext& ctx, PartContext context, const FeatureId& feature);

// Adds the trim as "TrimSurface{n}" in one undo step "add feature".
void add_trim_surface(PartContext context, TrimSurface trim);

}  // namespace cad::ui
