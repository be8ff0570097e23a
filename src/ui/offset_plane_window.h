#pragma once
// The New Sketch on Offset Plane window: a base plane (a standard plane or the selected planar
// face) and a distance, and Create Sketch, which starts a sketch on the plane that far from the
// base. The command opens it (cmd_new_sketch_on_offset_plane); the chrome draws it each frame
// while `pending_commands.offset_plane_window_open` is set. UI thread only.

#include <cstdint>
#include <optional>

#include "document/feature_refs.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The window's base choices in their order: XY, YZ, XZ, the selected planar face.
inline constexpr std::uint8_t kOffsetBaseFace = 3;

// The plane a base choice names now; none for the face choice without a selected planar face.
std::optional<PlaneRef> offset_plane_base_ref(const AppState& state, std::uint8_t base);
// Create Sketch: the window closes, the distance is remembered for next time, and the sketch is
// started on the chosen base (nothing but the close when the base names no plane).
void create_offset_plane_sketch(AppState& state, std::uint8_t base, double distance_mm);

void offset_plane_window(UiContext& ctx, AppState& state);

}  // namespace cad::ui
