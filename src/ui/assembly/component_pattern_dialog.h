#pragma once
// The "Pattern Component" window's body and the pattern list's rows (their entry points are in
// assembly_panel_sections.h), and the two rows of the assembly panel that act on the selected
// component: the button that opens that window and the gizmo's Move / Rotate choice. The window
// only gathers values; add_or_edit_component_pattern makes or changes the pattern. UI thread.

#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_windows_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

// The seed the window works on: the edited pattern's stored seed (none when that pattern is
// gone), otherwise the selected component.
std::optional<ComponentId> pattern_dialog_seed(const DocumentSession& session);

// "Create" for a new pattern, "Apply" for an edit; disabled while `enabled` is false, and while
// `refusal` says why the pattern cannot be made yet (its hover text). A click with a seed runs
// add_or_edit_component_pattern for it.
void component_pattern_commit_button(UiContext& ctx, AssemblyContext context, bool enabled,
                                     const std::optional<ComponentId>& seed,
                                     const std::optional<std::string>& refusal = std::nullopt);

// "Pattern Component…", disabled without a selected component ("Select the seed component
// first"); a click opens the window for a new pattern.
void pattern_component_button(UiContext& ctx, DocumentSession& session);
// "Gizmo:" with "Move" and "Rotate"; disabled without a selected component.
void move_rotate_toggle(UiContext& ctx, DocumentSession& session);

}  // namespace cad::ui
