#pragma once
// A new offset plane made by Ctrl-dragging a plane or planar face in the 3D view: the plane
// reference a pointer lands on, the offset the pointer ray gives along the source plane's normal,
// and the drag's life from press to release, which creates one ReferencePlane feature offset from
// the source. The viewport panel drives it each frame on the user-interface thread; the drag
// record lives in the application state (`AppState::plane_drag`) from press to release or Escape.

#include <optional>
#include <span>
#include <string>

#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_refs.h"
#include "document/rebuild_planes.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "ui/kit/geometry.h"
#include "ui/state/view_context.h"
#include "ui/view3d/core/view_drag_state.h"
#include "viewport/camera.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

// The plane a drag starts from: its reference in the document and where it lies now. `plane`'s
// origin is where the press met it, so that the offset starts at 0 under the pointer.
struct PlaneRefPick {
    PlaneRef ref;
    Plane plane;
};

// A reference to a face of the last applied rebuild, with the face's sample point, normal and
// area as hints; none unless the body has a face table holding that index and the face is planar.
std::optional<GeometryRef> selected_face_plane(const DocumentSession& session, const FeatureId& body_key,
                                               std::uint32_t face);

// The last applied rebuild's results as the document's plane resolver asks for them.
PlaneResolution rebuild_plane_resolution(const DocumentSession& session);

// The plane of a reference as the view uses it: an origin and an orthonormal frame. A standard
// plane at the origin; a face in its owning feature's latest topology, which must be planar, at
// its sample point with the x axis made from world X (world Y when the normal lies within 0.9 of
// X) and y = normal x x; an offset as its base moved along the normal; anything else as the
// rebuild resolves it. None when a face does not resolve or is not planar.
std::optional<Plane> resolve_ui_plane_ref(const DocumentSession& session, const PlaneRef& plane);

// Where a Ctrl-drag pressed at `pointer` starts: the selected plane or planar face under the
// press first, then any planar face, then any shown plane there.
std::optional<PlaneRefPick> plane_drag_source(ConstViewContext context, std::span<const SceneInstance> instances,
                                              Pos2 pointer, Pos2 view_size);

// Starts a drag from `source` at offset 0 and says how to use it on the status line.
void begin_plane_drag(ViewContext context, PlaneRefPick source);
// While a drag runs: stores the offset and shows it ("New plane at +12.5 mm — release to create").
void new_plane_status(ViewContext context, double offset_mm);
// Ends the drag: the offset rounded to hundredths of a millimetre makes a plane unless it is
// below 0.5 mm in magnitude. Nothing without a drag.
void finish_plane_drag(AppState& app);
// Drops a running drag with "Plane drag cancelled"; false when none ran.
bool cancel_plane_drag(ViewContext context);
// One undo step "add feature": ReferencePlane "PlaneN" offset `offset_mm` from `base`.
FeatureId create_offset_plane(AppState& app, const PlaneRef& base, double offset_mm);

// One frame of the view's primary drag as the plane drag sees it; positions relative to the
// view's top-left corner.
struct PlaneDragInput {
    bool drag_started = false;    // the primary button started a drag this frame
    bool drag_stopped = false;    // the primary drag ended (or the button is up)
    std::optional<Pos2> press;    // where the drag was pressed
    std::optional<Pos2> pointer;  // where the pointer is now
    Pos2 view_size{};
    bool ctrl = false;
    bool blocked = false;  // the view is busy or an overlay holds the pointer
};
// Starts a drag on a Ctrl-drag from a plane or planar face, follows the pointer with the offset
// and creates the plane when the drag ends. True while the drag holds the pointer this frame,
// so that no window selection starts and no click is taken.
bool plane_drag_step(AppState& app, std::span<const SceneInstance> instances, const PlaneDragInput& input);

// The drag preview's label: the offset in the display units with one decimal and the suffix.
std::string plane_drag_label(double offset_mm, UnitSystem units);
// The preview plane: the source moved by the current offset.
Plane plane_drag_preview(const PlaneDragState& drag);

}  // namespace cad::ui
