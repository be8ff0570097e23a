#pragma once
// The pieces the assembly panel is drawn from, each owned by its own source file: the panel and
// its mates list, the mate editor, the component tree, the display-state, configuration and
// interference sections, and the pattern, fastener and exploded-view windows. All run on the UI
// thread inside the frame; none holds document state of its own.

#include <string_view>

#include "cad_core/ids.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The whole task panel of assembly mode, top to bottom (assembly_panel.cpp).
void assembly_panel(UiContext& ctx, AppState& app);
// The body of the "Mates" section (mates_list.cpp).
void mates_list(UiContext& ctx, AssemblyContext context);
// One mate row: its title, its sides and its full text, with Edit, Flip and Delete
// (mates_list.cpp). The component tree lists a component's mates with the same row.
void mate_row_detail(UiContext& ctx, AssemblyContext context, const MateId& mate, bool suppressed,
                     std::string_view title, std::string_view sides, std::string_view full);

// The "Add Mate" / "Edit Mate" form, drawn while the draft is open (mate_editor.cpp).
void mate_editor(UiContext& ctx, AssemblyContext context);

// Every node of the component tree (component_tree.cpp).
void component_tree(UiContext& ctx, AppState& app);

// The "Display States" section, the configuration row and the new-configuration row
// (display_states_section.cpp), and the interference and clearance section
// (interference_section.cpp).
void display_states_section(UiContext& ctx, AssemblyContext context);
void configuration_row(UiContext& ctx, AssemblyContext context);
void new_configuration_row(UiContext& ctx, AssemblyContext context);
void interference_section(UiContext& ctx, AssemblyContext context);

// The bodies of the "Pattern Component" and "Toolbox Fastener" windows and one row of the
// pattern list (component_pattern_dialog.cpp, toolbox_fastener_window.cpp).
void component_pattern_dialog(AssemblyContext context, UiContext& ctx);
void pattern_list_row(UiContext& ctx, AssemblyContext context, const PatternId& pattern, std::string_view text);
void toolbox_fastener_window(AssemblyContext context, UiContext& ctx);
// Run every frame in assembly mode: the exploded view editor while it is open, otherwise the
// assembly panel (explode_steps_panel.cpp).
void explode_steps_panel(UiContext& ctx, AppState& app);

}  // namespace cad::ui
