#pragma once
// Two small editors of one placed component: its appearance override (colour and roughness, or
// none so that the part's own colours show), drawn inside the component's context menu, and the
// configuration of its part file it uses, drawn in the Properties panel.
//
// The appearance is shown live while it is dragged and becomes one undo step
// "set component appearance" when the gesture ends; the configuration choice is one step
// "set component configuration". UI thread.

#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/members.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The appearance the editor starts from this frame: the override, or the default look
// (0.62, 0.64, 0.68) with roughness 0.45 when there is none or the component is gone.
Appearance appearance_editor_value(const DocumentSession& session, const ComponentId& id);

// One frame of the appearance editor after its controls ran: `edited` is what they hold now,
// `gesture_ended` whether a pointer button was released or a control gave up the keyboard. A
// change is shown at once (an edit pending on another component becomes its own step first);
// the end of the gesture commits the pending edit.
void appearance_editor_step(DocumentSession& session, const ComponentId& id, const Appearance& edited,
                            bool gesture_ended);

// "Clear (use part colors)": the override removed, for the whole selection when the component
// is selected, else for it alone.
void clear_component_appearance(DocumentSession& session, const ComponentId& id);

void component_appearance_editor(UiContext& ctx, DocumentSession& session, const ComponentId& id);

// The entries of the configuration list after "Default": the configurations of the part as
// loaded for the component, in byte order, with the component's own choice appended when the
// part does not define it. Empty for a part that is not loaded (or a component that is gone).
std::vector<std::string> component_configuration_choices(const DocumentSession& session, const ComponentId& id);

// The component uses `configuration` (none: the part's default): one undo step when it changes,
// then the mate report is dropped, the assembly refreshed and the status reads "Changed component
// configuration to {}" with the name or "Default". Choosing the current one again changes nothing.
void choose_component_configuration(AssemblyContext context, const ComponentId& id,
                                    const std::optional<std::string>& configuration);

void component_configuration_editor(UiContext& ctx, AssemblyContext context, const ComponentId& id,
                                    const std::optional<std::string>& current);

}  // namespace cad::ui
