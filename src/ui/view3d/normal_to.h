#pragma once
// Turning the part-mode camera to face something: a sketch, a reference plane, a standard plane
// or a selected face (Normal To), and restoring or deleting the document's named views. Each
// operation decides what to look at and reports the outcome in the status line; the camera's
// own look-along rules are in viewport/camera.h. User-interface thread, active session.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_refs.h"
#include "geometry/profile.h"
#include "ui/state/view_context.h"

namespace cad::ui {

struct AppState;

// The placement of a sketch (plane options applied); none when the sketch is missing or its
// plane does not resolve against the last rebuild.
std::optional<Plane> sketch_plane_frame(const DocumentSession& session, const SketchId& sketch);
// A standard plane's fixed placement, or the plane of any other reference from the last rebuild.
std::optional<Plane> reference_plane_frame(const DocumentSession& session, const PlaneRef& plane);

// Looks along the sketch's normal at its plane's origin; false when the plane does not resolve.
bool cmd_normal_to_sketch(DocumentSession& session, const SketchId& sketch);
// Space: in sketch mode the active sketch, otherwise the one selected plane, sketch or face.
// Sets the status text in every case; true when the view turned.
bool normal_to_selection(ViewContext context);

// The names of the named views of the current document, in name order.
std::vector<std::string> named_view_names(const DocumentSession& session);
// "Restored named view '...'" or "Named view '...' contains an invalid camera pose"; false (and
// no status) for an unknown name.
bool apply_named_view_by_name(ViewContext context, std::string_view name);
bool apply_named_view(ViewContext context, std::size_t index);
// One undo step "delete named view '...'"; false for an unknown name.
bool delete_named_view_by_name(ViewContext context, std::string_view name);
bool delete_named_view(ViewContext context, std::size_t index);

// Looks along the plane's normal (first axis cross second) at its origin, the second axis up.
bool view_normal_to_plane(DocumentSession& session, const Plane& plane);

}  // namespace cad::ui
