#pragma once
// Moving between part editing and sketch editing: committing a new feature from a page,
// entering a sketch, leaving it (resuming the command that waited for it), and the pick filter
// the view uses while a command waits for a kind of item. Every change of the part is one undo
// step and ends with a rebuild requested. UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/document.h"
#include "sketch/sketch.h"
#include "ui/sketch/core/sketch_entry_session.h"
#include "ui/state/profile_command_kind.h"
#include "ui/state/selection_item.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

struct AppState;
struct WingSlots;  // ui/state/wing_slot.h

// Opens sketch mode on a sketch with the view normal to it (orthographic).
void enter_sketch_mode(SketchContext context, const SketchId& sketch);
// Leaves sketch or 3D sketch mode, keeping what was drawn, and requests a rebuild. A sketch that
// entering made and that is left exactly as it was made is not kept (left_as_made).
void exit_sketch(AppState& app);
// Whether the sketch being left is the one entering made (`mark`), still as it was made: the part's
// history stands at the revision making it gave, and the sketch holds nothing but its origin.
// Such a sketch is what a refused or missed first click leaves, and it is dropped on the way out.
bool left_as_made(const std::optional<NewSketchMark>& mark, const SketchId& sketch, std::uint64_t revision,
                  const sketch::Sketch* drawn);
// The filter a waiting command asks the view for: edges while an Edge Flange, Miter Flange or Hem
// waits for them, else the open page command's wish, else the open feature page's active box's;
// none: the user's filter applies.
std::optional<PickFilter> commanded_pick_filter(const DocumentSession& session, const PartModeState& part_mode,
                                                const WingSlots& tab_wings);
// The filter the view's hover, clicks and window selection use now.
PickFilter effective_pick_filter(ConstSketchContext context);
// Sets the user's pick filter. A live sketch drag under way when the filter in force changes is
// cancelled first: what it moved goes back, so no edit escapes the undo history.
void set_pick_filter(SketchContext context, PickFilter filter);
// Ends the panel's profile step (a plane or face pick), giving back the pick filter it put aside.
void end_profile_step(SketchContext context);

// Fills the hooks through which the feature tree opens a sketch and the view's Finish Sketch
// bar leaves one.
void install_sketch_entry_hooks(AppState& app);

}  // namespace cad::ui
