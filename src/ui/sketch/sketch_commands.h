#pragma once
// The commands that create, open, re-plane, show and hide sketches and 3D sketches, and the
// checks they share: whether a sketch command may start now, and which plane the selection
// names. Every change of the part is one undo step with a fixed label; every refusal is a
// status-line text and leaves the document, the selection and the open sketch as they were.
// UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/feature_refs.h"
#include "geometry/kernel_values.h"
#include "geometry/reference.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

struct AppState;

// True when a sketch command may start; else sets "{}: finish or cancel the active {} before
// starting another sketch" and gives false.
bool sketch_command_blocked_reason(SketchContext context, std::string_view command);
// The plane the first selected item names (a planar face, a plane feature, a standard plane).
std::optional<PlaneRef> selected_sketch_plane(const DocumentSession& session);
// "Top", "a face of Boss-Extrude1", "Top offset 12.50 mm", ... for status texts.
std::string describe_sketch_plane(const Document& document, const PlaneRef& plane);

// Creates a sketch on a plane under the given undo label and opens it.
SketchId create_sketch_on_plane(SketchContext context, std::string_view label, const PlaneRef& plane);
std::optional<SketchId> cmd_new_sketch_on_ref_plane(SketchContext context, const PlaneRef& plane);
void cmd_new_sketch_xy(SketchContext context);
void cmd_new_sketch_on_selected_face(SketchContext context);
// Opens the New Sketch on Offset Plane window, on the selected planar face when there is one.
void cmd_new_sketch_on_offset_plane(SketchContext context);
// The window's Create Sketch: a sketch on a plane `offset_mm` from `base`.
void new_sketch_from_panel(SketchContext context, PlaneRef base, double offset_mm);
// A sketch on a reference-plane feature; nothing for a missing or other feature.
void new_sketch_on_feature_plane(SketchContext context, const FeatureId& feature);
// In sketch mode the view turns normal to the open sketch; false otherwise.
bool normal_to_active_sketch(SketchContext context);
// Opens a sketch (or 3D sketch) for editing; false when it does not exist or was refused.
bool edit_sketch_command(SketchContext context, const SketchId& sketch);
bool edit_3d_sketch(SketchContext context, const SketchId& sketch);
// Moves a sketch onto another plane or face, refusing planes built after its consumers.
void edit_sketch_plane(SketchContext context, const SketchId& sketch, const PlaneRef& plane);
// Shows or hides a sketch; hiding the open sketch leaves sketch mode first.
void set_sketch_visibility(AppState& app, const SketchId& sketch, bool visible);
bool set_3d_sketch_visibility(AppState& app, const SketchId& sketch, bool visible);
void toggle_sketch_visibility(AppState& app, const SketchId& sketch);
// Shows or hides one standard plane (0 Top, 1 Right, 2 Front).
void toggle_reference_plane_visibility(AppState& app, std::uint8_t plane);

// 3D sketches.
std::optional<SketchId> cmd_new_3d_sketch(SketchContext context);
SketchId new_3d_sketch_now(SketchContext context);
bool enter_3d_sketch(SketchContext context, const SketchId& sketch);

}  // namespace cad::ui
