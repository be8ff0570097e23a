#include "ui/commands/commands_command_handlers.h"

#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/commands/bar_customiser.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_predicates.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/exchange_commands.h"
#include "ui/commands/flat_pattern_exports.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/commands/undo_redo.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/command_handler_table.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// Part and sketch modes frame the model through the viewport's fit, assemblies their components;
// a drawing shows its whole sheet again.
void zoom_to_fit(AppState& state) {
    switch (state.active_session().editor_mode) {
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d:
            if (state.hooks.fit_view_to_model) state.hooks.fit_view_to_model(state);
            return;
        case EditorMode::Assembly: return fit_view_to_assembly(AssemblyContext{state});
        case EditorMode::Drawing:
            state.active_session().drawing_mode->canvas_pan_x = 0;
            state.active_session().drawing_mode->canvas_pan_y = 0;
            state.active_session().drawing_mode->canvas_zoom = 1.0;
            state.status_text = "Sheet fitted to the window";
            return;
    }
}

// An assembly rereads every component file and rebuilds its parts at once; a part asks its
// worker.
void rebuild(AppState& state) {
    if (state.active_session().rebuild_generations.outstanding()) return;  // the button says why it waits
    if (state.active_session().editor_mode == EditorMode::Assembly) return cmd_rebuild_now(state);
    request_rebuild(state.active_session());
    // Only says what is under way: "Rebuilding…" takes its place once the rebuild is sent, and
    // the rebuild's report (or "Ready") once it is done.
    say_until_rebuilt(state, "Rebuild requested");
}

void toggle_section(AppState& state) {
    // In a drawing the command places a section view: it chooses the Section tool.
    if (state.active_session().editor_mode == EditorMode::Drawing)
        return cmd_drawing_section_tool(DrawingContext{state});
    toggle_section_view(state.active_session());
}

}  // namespace

void register_commands_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    // ---- the commands that act in every mode
    table.add(K::ZoomToFit, [](AppState& state, const AppCommand&) { zoom_to_fit(state); });
    table.add(K::ToggleSectionView, [](AppState& state, const AppCommand&) { toggle_section(state); });
    table.add(K::Rebuild, [](AppState& state, const AppCommand&) { rebuild(state); });

    // ---- undo and the delete confirmation
    table.add(K::Undo, [](AppState& state, const AppCommand&) { cmd_undo(state); });
    table.add(K::Redo, [](AppState& state, const AppCommand&) { cmd_redo(state); });
    table.add(K::Delete, [](AppState& state, const AppCommand&) { cmd_delete_selection(state); });

    // ---- the palette and the shortcut bars
    table.add(K::OpenCommandPalette,
              [](AppState& state, const AppCommand&) { open_command_palette(state.command_palette, std::nullopt); });
    table.add(K::Customize, [](AppState& state, const AppCommand&) {
        open_customize_bar(state.customize, state.shortcut_bars,
                           shortcut_bar_for_mode(state.active_session().editor_mode));
    });

    // ---- the exchange formats
    table.add(K::ImportStep, [](AppState& state, const AppCommand&) { cmd_import_step(state); });
    table.add(K::ImportSolidWorks, [](AppState& state, const AppCommand&) { cmd_import_solidworks(state); });
    table.add(K::ExportStep, [](AppState& state, const AppCommand&) { cmd_export_step(state); });
    table.add(K::ExportStl, [](AppState& state, const AppCommand&) {
        if (has_exportable_bodies(state.active_session())) cmd_export_stl(state);
    });
    table.add(K::ExportFlatPatternDxf, [](AppState& state, const AppCommand&) { cmd_export_flat_pattern_dxf(state); });
    table.add(K::ExportFlatPatternSheet,
              [](AppState& state, const AppCommand&) { cmd_export_flat_pattern_sheet(state); });
}

}  // namespace cad::ui
