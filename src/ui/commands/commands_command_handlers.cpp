#include "ui/commands/commands_command_handlers.h"

#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/interference_commands.h"
#include "ui/commands/bar_customiser.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/exchange_commands.h"
#include "ui/commands/flat_pattern_exports.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/commands/undo_redo.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/part/part_command_handlers.h"
#include "ui/state/command_palette_state.h"
#include "ui/state/command_poll.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// ---- availability

// In a drawing the command places a section view, which needs the drawing's live source.
std::optional<CommandUnavailable> section_unavailable(ConstDrawingContext c) {
    if (c.session.editor_mode != EditorMode::Drawing) return std::nullopt;
    if (const std::optional<std::string_view> refusal = drawing_section_source_refusal(c))
        return CommandUnavailable{kNotAvailableHere, *refusal};
    return std::nullopt;
}

// A rebuild would start from an assembly the user has not finished editing.
std::optional<std::string_view> rebuild_unavailable(const DocumentSession& s) {
    if (s.rebuild_generations.outstanding()) return "Wait for the current rebuild to finish";
    return reason_unless(s.editor_mode != EditorMode::Assembly || !assembly_edit_in_progress(s),
                         "Finish or cancel the active assembly edit before rebuilding");
}

// The assembly and the drawing keep their own histories.
std::optional<std::string_view> nothing_to_undo(const DocumentSession& s) {
    bool empty = s.part_history.undo_entries.empty();
    if (s.editor_mode == EditorMode::Assembly) empty = s.assembly_history.undo_entries.empty();
    if (s.editor_mode == EditorMode::Drawing) empty = s.drawing_mode->undo_stack.empty();
    return reason_unless(!empty, "Nothing to undo yet");
}
std::optional<std::string_view> nothing_to_redo(const DocumentSession& s) {
    bool empty = s.part_history.redo_entries.empty();
    if (s.editor_mode == EditorMode::Assembly) empty = s.assembly_history.redo_entries.empty();
    if (s.editor_mode == EditorMode::Drawing) empty = s.drawing_mode->redo_stack.empty();
    return reason_unless(!empty, "Nothing to redo yet");
}

std::optional<std::string_view> nothing_to_delete(const AppState& s) { return delete_unavailable_reason_text(s); }

std::optional<std::string_view> no_mesh_to_export(const DocumentSession& s) {
    return reason_unless(has_exportable_bodies(s), "Rebuild a body to have a mesh to export");
}

// ---- handlers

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

void register_commands_wing_commands(CommandTable& table) {
    // ---- the commands that act in every mode
    table.add({K::ZoomToFit, "ZoomToFit", {72}, [](AppState& state, const AppCommand&) { zoom_to_fit(state); }});
    table.add({K::ToggleSectionView,
               "ToggleSectionView",
               {73},
               [](AppState& state, const AppCommand&) { toggle_section(state); },
               poll_from<section_unavailable>});
    table.add({K::Rebuild,
               "Rebuild",
               {97},
               [](AppState& state, const AppCommand&) { rebuild(state); },
               poll_from<rebuild_unavailable>});

    // ---- undo and the delete confirmation
    table.add({K::Undo,
               "Undo",
               {94},
               [](AppState& state, const AppCommand&) { cmd_undo(state); },
               poll_from<nothing_to_undo>});
    table.add({K::Redo,
               "Redo",
               {95},
               [](AppState& state, const AppCommand&) { cmd_redo(state); },
               poll_from<nothing_to_redo>});
    table.add({K::Delete,
               "Delete",
               {96},
               [](AppState& state, const AppCommand&) { cmd_delete_selection(state); },
               poll_from<nothing_to_delete>});

    // ---- the palette and the shortcut bars
    table.add({K::OpenCommandPalette, "OpenCommandPalette", {110}, [](AppState& state, const AppCommand&) {
                   open_command_palette(state.command_palette, std::nullopt);
               }});
    table.add({K::Customize, "Customize", {98}, [](AppState& state, const AppCommand&) {
                   open_customize_bar(state.customize, state.shortcut_bars,
                                      shortcut_bar_for_mode(state.active_session().editor_mode));
               }});

    // ---- the exchange formats
    table.add({K::ImportStep, "ImportStep", {103}, [](AppState& state, const AppCommand&) { cmd_import_step(state); }});
    table.add({K::ImportSolidWorks, "ImportSolidWorks", {104}, [](AppState& state, const AppCommand&) {
                   cmd_import_solidworks(state);
               }});
    table.add({K::ExportStep, "ExportStep", {107}, [](AppState& state, const AppCommand&) { cmd_export_step(state); }});
    table.add({K::ExportStl,
               "ExportStl",
               {108},
               [](AppState& state, const AppCommand&) {
                   if (has_exportable_bodies(state.active_session())) cmd_export_stl(state);
               },
               poll_from<no_mesh_to_export>});
    table.add({K::ExportGlb,
               "ExportGlb",
               {108},
               [](AppState& state, const AppCommand&) {
                   if (has_exportable_bodies(state.active_session())) cmd_export_glb(state);
               },
               poll_from<no_mesh_to_export>});
    table.add({K::ExportStepAssembly,
               "ExportStepAssembly",
               {107},
               [](AppState& state, const AppCommand&) { cmd_export_step_assembly(state); },
               poll_from<step_assembly_export_refusal>});
    table.add({K::ImportStepAssembly, "ImportStepAssembly", {103}, [](AppState& state, const AppCommand&) {
                   cmd_import_step_assembly(state);
               }});
    table.add({K::ExportFlatPatternDxf,
               "ExportFlatPatternDxf",
               {59},
               [](AppState& state, const AppCommand&) { cmd_export_flat_pattern_dxf(state); },
               poll_from<flat_pattern_unavailable>});
    table.add({K::ExportFlatPatternSheet,
               "ExportFlatPatternSheet",
               {59},
               [](AppState& state, const AppCommand&) { cmd_export_flat_pattern_sheet(state); },
               poll_from<flat_pattern_unavailable>});
}

}  // namespace cad::ui
