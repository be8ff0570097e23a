#pragma once
// The New Sketch on Offset Plane window: a base plane (a standard plane or the first selected
// face when it is planar) and a distance in the display unit, and Create Sketch, which starts a
// sketch on the plane that far from the base. The command opens it
// (cmd_new_sketch_on_offset_plane); offset_plane_dialog (document_tab_strip.h) hosts this body
// in its window each frame while the sketch wing's `offset_plane_window_open` is set
// (sketch_live_tab_state.h). UI thread
// only.

#include <cstdint>
#include <optional>

#include "document/feature_refs.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The window's base choices in their order: XY, YZ, XZ, the selected planar face.
inline constexpr std::uint8_t kOffsetBaseFace = 3;

// The distance field's range in millimetres.
inline constexpr double kOffsetPlaneLimitMm = 1'000'000.0;

// The plane a base choice names now: a standard plane, or for the face choice the first face
// item of the selection when it is planar (later face items never count).
std::optional<PlaneRef> offset_plane_base_ref(const DocumentSession& session, std::uint8_t base);
// Create Sketch. The face choice without a usable face reports "Select a planar face first" and
// keeps the window open (false); otherwise the window closes, the distance is remembered, and the
// sketch is asked for on the chosen base (which may still refuse to start one).
bool create_offset_plane_sketch(AppState& app, std::uint8_t base, double distance_mm);

inline constexpr float kOffsetPlaneWindowWidth = 320.0f;

// The window's content: the base choice, the distance, Create Sketch and Cancel (which clears the
// window's flag).
void offset_plane_body(UiContext& ctx, AppState& app);

}  // namespace cad::ui
