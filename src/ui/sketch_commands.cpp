/*
 * Defines the sketch commands with bodies that neither read nor change the application state or
 * the document. Commands that report success return false, and lookups and creations with an
 * optional result return nullopt, so a caller takes its "nothing happened" path.
 */
#include "ui/sketch_commands.h"

#include "ui/app_state.h"

namespace cad::ui {

// Placeholders until the sketch commands land.
bool sketch_command_blocked_reason(AppState&, std::string_view) { return false; }
std::optional<PlaneRef> selected_sketch_plane(const AppState&) { return std::nullopt; }
std::string describe_sketch_plane(const Document&, const PlaneRef&) { return {}; }
// The result is a default-constructed SketchId with no sketch behind it; unlike the optional
// results, it does not tell the caller by its type that nothing was created.
SketchId create_sketch_on_plane(AppState&, std::string_view, const PlaneRef&) { return {}; }
std::optional<SketchId> cmd_new_sketch_on_ref_plane(AppState&, const PlaneRef&) { return std::nullopt; }
void cmd_new_sketch_xy(AppState&) {}
void cmd_new_sketch_on_selected_face(AppState&) {}
bool edit_sketch_command(AppState&, const SketchId&) { return false; }
bool edit_3d_sketch(AppState&, const SketchId&) { return false; }
void edit_sketch_plane(AppState&, const SketchId&, const PlaneRef&) {}
void set_sketch_visibility(AppState&, const SketchId&, bool) {}
bool set_3d_sketch_visibility(AppState&, const SketchId&, bool) { return false; }
void toggle_sketch_visibility(AppState&, const SketchId&) {}
void toggle_reference_plane_visibility(AppState&, std::uint8_t) {}
bool sketch_plane_is_face(const AppState&, const SketchId&) { return false; }
std::optional<SketchId> cmd_new_3d_sketch(AppState&) { return std::nullopt; }
SketchId new_3d_sketch_now(AppState&) { return {}; }
bool enter_3d_sketch(AppState&, const SketchId&) { return false; }

}  // namespace cad::ui
