#pragma once
// The body of the Extrude Boss and Extrude Cut pages: start and end conditions of one or two
// directions with their references and offsets, distances, the reverse and merge switches, the
// sketch contours that are extruded and the "Edit Sketch" button; the Base Flange page's
// direction and depth section; the small switchable row bodies that the extrude and revolve
// pages draw; the plane buttons of the Sketch Plane section. Drawn once per frame by the feature
// pages on the UI thread, each writes straight into the working definition it is handed and
// reports whether it changed it; the page re-checks, previews and keeps the copy. No undo step
// is recorded here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "document/feature_refs.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct SelectionItem;
class UiContext;

// What one frame of the extrude section did. `changed` is the OR of every row's change.
struct ExtrudeSectionResult {
    bool changed = false;
    bool edit_sketch = false;  // "Edit Sketch" was clicked: the page opens the profile sketch
    // The end reference box (0: direction 1, 1: direction 2) that should take the next viewport
    // picks, after a pick of an up-to condition or a click on the box.
    std::optional<std::uint8_t> pick_box;
    explicit operator bool() const { return changed; }
};

// The extrude section of a boss or a cut.
ExtrudeSectionResult extrude_page_section(UiContext& ctx, PartContext context, ExtrudeBoss& def);
ExtrudeSectionResult extrude_page_section(UiContext& ctx, PartContext context, ExtrudeCut& def);

// The condition a picked choice code makes of `current`, taking an up-to reference from the
// viewport selection: a vertex or a planar face of a rebuilt body, else an empty reference.
ExtrudeEnd end_condition_for_choice(ConstPartContext context, const ExtrudeEnd& current, int code);

// Whether the condition waits for a face or vertex reference (Up To Vertex, Up To Surface,
// Offset From Surface), and whether that reference is still empty.
bool end_needs_reference(const ExtrudeEnd& end);
bool end_reference_empty(const ExtrudeEnd& end);

// The Base Flange page's direction and depth: "Up"/"Down"/"Mid", and for an open profile its
// depth (20 mm when first shown) and "Reverse thickness".
bool direction_thickness_section(UiContext& ctx, bool open_profile, FlangeDirection& direction,
                                 std::optional<OpenProfileFlange>& open, UnitSystem units);

// ---- row bodies drawn inside a scope the calling section enables or disables ----------------
// Each ORs its own change into `changed`; a disabled row shows its value and changes nothing.
void extrude_distance_row(UiContext& ctx, bool enabled, double* distance_mm, bool& changed, UnitSystem units);
void extrude_distance_two_row(UiContext& ctx, bool enabled, double* distance_mm, bool& changed, UnitSystem units);
void direction_two_check(UiContext& ctx, bool enabled, bool* value, bool& changed);
void reverse_direction_check(UiContext& ctx, bool enabled, bool* value, bool& changed);
// "Direction 2" of the revolve page; while disabled its hover text says why.
void revolve_direction_two_check(UiContext& ctx, bool enabled, bool* value, bool& changed);
// "Axis direction": three raw components, 1 per point of drag, no range.
void axis_direction_body(UiContext& ctx, bool enabled, Vec3* direction, bool& changed);

// ---- the Sketch Plane section's buttons ------------------------------------------------------
// A standard plane or a reference plane feature.
using PlaneChoice = std::variant<RefPlane, FeatureId>;
// "Front Plane", "Top Plane", "Right Plane": XZ, XY, YZ.
void standard_plane_buttons(UiContext& ctx, std::optional<PlaneChoice>& choice);
// One button per reference plane, labelled with its name, in the given order; nothing without
// planes.
void reference_plane_buttons(UiContext& ctx, std::span<const std::pair<std::string, FeatureId>> planes,
                             std::optional<PlaneChoice>& choice);
// Both rows; the plane clicked this frame, or none.
std::optional<PlaneChoice> sketch_plane_section(UiContext& ctx,
                                                std::span<const std::pair<std::string, FeatureId>> planes);

}  // namespace cad::ui
