#pragma once
// Moving between part editing and sketch editing: committing a new feature from a page,
// entering a sketch, leaving it (resuming the command that waited for it), and the pick filter
// the view uses while a command waits for a kind of item. Every change of the part is one undo
// step and ends with a rebuild requested. UI thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/document.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;

// Opens sketch mode on a sketch with the view normal to it (orthographic).
void enter_sketch_mode(AppState& state, const SketchId& sketch);
// Leaves sketch or 3D sketch mode, keeping what was drawn, and requests a rebuild.
void exit_sketch(AppState& state);
// The filter the view's hover, clicks and window selection use now.
PickFilter effective_pick_filter(const AppState& state);
// Sets the user's pick filter. A live sketch drag under way when the filter in force changes is
// cancelled first: what it moved goes back, so no edit escapes the undo history.
void set_pick_filter(AppState& state, PickFilter filter);
// Ends the panel's profile step (a plane or face pick), giving back the pick filter it put aside.
void end_profile_step(AppState& state);
// A new sketch on a standard plane (0 XY Top, 1 YZ Right, 2 XZ Front), "new sketch".
void new_sketch_on_plane_index(AppState& state, std::uint8_t plane);
// One undo step "edit global" setting a global variable's expression, then a rebuild.
void set_global_value(AppState& state, std::string_view name, std::string value);

// Fills the hooks through which the feature tree opens a sketch and the view's Finish Sketch
// bar leaves one.
void install_sketch_entry_hooks(AppState& state);

}  // namespace cad::ui
