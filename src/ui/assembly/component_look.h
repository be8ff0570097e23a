#pragma once
// How components look and which variant of the assembly is active: colour, appearance, display
// mode, transparency and visibility of components (stored in the active display state when
// there is one, else in the component), the live colour preview and its commit, the display
// states and the assembly configurations. The assembly panel and its colour editor call these
// on the user-interface thread.
//
// Each edit is one undo step of the assembly under the label its comment gives. A refused edit
// shows the error and records nothing, and so does an edit that would change nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

// ---- per-component settings: "set display state {color|display mode|transparency|visibility}"
// with an active display state, else "set component {appearance|display mode|transparency|
// visibility}". A colour keeps the component's roughness (0.45 without an appearance); none
// removes the override.
void set_component_color_ui(DocumentSession& session, const ComponentId& id, const std::optional<Vec3f>& color);
void set_component_display_mode_ui(DocumentSession& session, const ComponentId& id,
                                   const std::optional<ComponentDisplayMode>& mode);
void set_component_transparency_ui(DocumentSession& session, const ComponentId& id, bool transparent);
void set_component_visibility_ui(DocumentSession& session, const ComponentId& id, bool visible);

// One frame of the display pane's colour picker: a colour picked this frame (none when it did
// not change) is shown at once without an undo step, and when the gesture ends what it showed
// becomes one step, under the label of set_component_color_ui, from the colour before the drag.
// A drag still open on another component is ended first.
void component_colour_drag_step(DocumentSession& session, const ComponentId& id, const std::optional<Vec3f>& picked,
                                bool gesture_ended);

// "set component appearance" for the ids whose appearance differs from the given one (made valid
// first: channels clamped to 0..1, non-finite ones replaced by the defaults).
void set_component_appearance(DocumentSession& session, const std::vector<ComponentId>& ids,
                              const std::optional<Appearance>& appearance);
void set_one_component_appearance(DocumentSession& session, const ComponentId& id,
                                  const std::optional<Appearance>& appearance);

// The colour editor's live changes: the component shows the appearance at once, without an
// undo step. A preview still open on another component is committed first.
void preview_component_appearance(DocumentSession& session, const ComponentId& id, const Appearance& appearance);
// The colour edit is finished: the previewed appearance becomes one undo step, for every selected
// component when the previewed one is selected, else for it alone.
void set_selected_components_appearance(DocumentSession& session);

// ---- display states: "create display state", "rename display state", "delete display state",
// "switch display state"; names are used as given. Errors show their text.
void add_display_state(AssemblyContext context, std::string_view name);
void rename_display_state_command(AssemblyContext context, std::string_view old_name, std::string_view new_name);
void delete_display_state_command(AssemblyContext context, std::string_view name);
void activate_display_state(AssemblyContext context, const std::optional<std::string>& name);
// "Display State {n}", the first n from 1 that is not taken.
std::string unique_display_state_name(const DocumentSession& session);
// The panel's "New state": the typed name (trimmed) or the next free one, created and
// activated: "Added display state {name}". A name that exists already is refused with the add's
// message and nothing is switched.
void display_state_panel_action(AssemblyContext context);

// ---- configurations -----------------------------------------------------------------------

// "Configuration {n}", the first n from 1 that is not taken.
std::string unique_configuration_name(const DocumentSession& session);
// "new assembly configuration", made active: "Configuration '{name}' created". A name of white
// space only: "Configuration name must not be empty".
void new_assembly_configuration_ui(AssemblyContext context, std::string_view name);
// The panel's "New configuration": the typed name or the next free one.
void new_configuration_from_panel(AssemblyContext context);
// "switch to assembly configuration '{name}'" / "switch to default assembly configuration".
void switch_assembly_configuration_ui(AssemblyContext context, const std::optional<std::string>& name);

}  // namespace cad::ui
