/*
 * Registers command records in the command table and holds the small rules and handlers behind
 * them. A record can name a poll, which looks at the current state and returns a reason text when
 * the command is refused, or nothing when it may run. The handlers read the active session's
 * editor mode when they run, so one record serves part, sketch, assembly and drawing with
 * different work. Rebuild and the mesh exports test their main condition again in the handler, so
 * it holds for a call that did not ask the poll first.
 */
#include "ui/commands/commands_command_handlers.h"

#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/interference_commands.h"
#include "ui/commands/bar_customiser.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/exchange_commands.h"
#include "ui/commands/flat_pattern_exports.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/commands/undo_redo.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/part/part_command_handlers.h"
#include "ui/state/command_poll.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// ---- availability

// In a drawing the command places a section view, which needs the drawing's live source.
std::optional<CommandUnavailable> section_unavailable(ConstDrawingContext c) {
    // Outside a drawing the command only switches the view's cut, so no drawing source is asked
    // for and the command is not refused.
    if (c.session.editor_mode != EditorMode::Drawing) return std::nullopt;
    // The refusal text is passed on as the detail beside the general "not available here" heading,
    // so the user reads the drawing's own reason.
    if (const std::optional<std::string_view> refusal = drawing_section_source_refusal(c))
        return CommandUnavailable{kNotAvailableHere, *refusal};
    return std::nullopt;
}

// A rebuild would start from an assembly the user has not finished editing.
std::optional<std::string_view> rebuild_unavailable(const DocumentSession& s) {
    // Tested before the assembly edit: when both hold, the user is told to wait for the rebuild
    // first.
    if (s.rebuild_generations.outstanding()) return "Wait for the current rebuild to finish";
    // The condition given to reason_unless is the one under which the command is available; the
    // text is returned when it is false. Here any mode but Assembly passes, and an assembly passes
    // once no edit is in progress.
    return reason_unless(s.editor_mode != EditorMode::Assembly || !assembly_edit_in_progress(s),
                         "Finish or cancel the active assembly edit before rebuilding");
}

// The assembly and the drawing keep their own histories.
std::optional<std::string_view> nothing_to_undo(const DocumentSession& s) {
    // The part history is the default, so the sketch modes share it with Part. The next two lines
    // replace the answer for the modes with their own history. For example, with three part
    // entries and an untouched drawing open, `empty` is first false, then true, and Undo is
    // refused although the part could be undone.
    bool empty = s.part_history().undo_entries.empty();
    if (s.editor_mode == EditorMode::Assembly) empty = s.assembly_history().undo_entries.empty();
    // The drawing's stack lives in its mode state and not in a session history, so it is read
    // through a different accessor.
    if (s.editor_mode == EditorMode::Drawing) empty = drawing_mode_state(s).undo_stack.empty();
    return reason_unless(!empty, "Nothing to undo yet");
}
// Mirrors nothing_to_undo on the redo side. A mode that gains its own history has to be added to
// both functions, or one of the two buttons would follow the part's history while the other
// follows the new one.
std::optional<std::string_view> nothing_to_redo(const DocumentSession& s) {
    bool empty = s.part_history().redo_entries.empty();
    if (s.editor_mode == EditorMode::Assembly) empty = s.assembly_history().redo_entries.empty();
    if (s.editor_mode == EditorMode::Drawing) empty = drawing_mode_state(s).redo_stack.empty();
    return reason_unless(!empty, "Nothing to redo yet");
}

// Takes the whole application state where the neighbouring rules take a session, and leaves the
// decision to the delete routing, so the button's reason and the routing share one rule.
std::optional<std::string_view> nothing_to_delete(const AppState& s) { return delete_unavailable_reason_text(s); }

// Polled by both the STL and the GLB export, whose handlers repeat the same has_exportable_bodies
// test before they write anything.
std::optional<std::string_view> no_mesh_to_export(const DocumentSession& s) {
    return reason_unless(has_exportable_bodies(s), "Rebuild a body to have a mesh to export");
}

// ---- handlers

// Part and sketch modes frame the model through the viewport's fit, assemblies their components;
// a drawing shows its whole sheet again.
void zoom_to_fit(AppState& app) {
    switch (app.active_session().editor_mode) {
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d:
            // The hook is a callable that may not be set; without it the command does nothing and
            // leaves the status text as it was.
            if (app.hooks.fit_view_to_model) app.hooks.fit_view_to_model(app);
            return;
        case EditorMode::Assembly: return fit_view_to_assembly(AssemblyContext{app});
        case EditorMode::Drawing:
            // Pan and zoom are reset together, since a pan left over would keep the sheet shifted
            // at the new zoom. A view at zoom 2.5 panned by 40 goes back to zoom 1.0 and pan 0.
            drawing_mode_state(app.active_session()).canvas_pan_x = 0;
            drawing_mode_state(app.active_session()).canvas_pan_y = 0;
            drawing_mode_state(app.active_session()).canvas_zoom = 1.0;
            app.status_text = "Sheet fitted to the window";
            return;
    }
}

// An assembly rereads every component file and rebuilds its parts at once; a part asks its
// worker.
void rebuild(AppState& app) {
    if (app.active_session().rebuild_generations.outstanding()) return;  // the button says why it waits
    // Returns before the request below, so an assembly rebuild does not also queue one for the
    // part's worker.
    if (app.active_session().editor_mode == EditorMode::Assembly) return cmd_rebuild_now(app);
    // Only places the request; the result is not there yet when this function returns, which is
    // why the status line speaks of a request and not of a finished rebuild.
    request_rebuild(app.active_session());
    // Only says what is under way: "Rebuilding…" takes its place once the rebuild is sent, and
    // the rebuild's report (or "Ready") once it is done.
    say_until_rebuilt(app, "Rebuild requested");
}

void toggle_section(AppState& app) {
    // In a drawing the command places a section view: it chooses the Section tool.
    if (app.active_session().editor_mode == EditorMode::Drawing) return cmd_drawing_section_tool(DrawingContext{app});
    // Changes the active session alone, so each open document keeps its own cut.
    toggle_section_view(app.active_session());
}

// On a sheet the Section View button is the sheet's section tool; elsewhere the view's cut.
bool section_on(const AppState& app, const AppCommand&) {
    const DocumentSession& s = app.active_session();
    // The flag belongs to the model view and is ignored on a sheet. A cut left on in the session
    // therefore does not light the button in a drawing; there only the active tool counts.
    if (s.editor_mode != EditorMode::Drawing) return s.section_view_enabled;
    return drawing_mode_state(s).active_tool == DrawingToolKind::Section;
}

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 17> kCommandsOffers{{
    {K::Rebuild, "Rebuild", {"rebuild", "regenerate", "refresh"}, "Edit", std::nullopt, std::nullopt},
    {K::OpenCommandPalette, "Command Palette", {"commands", "search", "palette"}, "View", std::nullopt, std::nullopt, "Find a command\u2026"},
    {K::ImportStep, "Import STEP", {"import", "step", "open"}, "File", std::nullopt, std::nullopt, "Import STEP\u2026"},
    {K::ImportSolidWorks, "Import SolidWorks", {"import", "solidworks", "sldprt", "sldasm", "step", "convert"}, "File", std::nullopt, std::nullopt, "Import SolidWorks\u2026"},
    {K::ExportStep, "Export STEP", {"export", "step"}, "File", std::nullopt, std::nullopt, "Export STEP\u2026"},
    {K::ExportStl, "Export STL", {"export", "stl"}, "File", std::nullopt, std::nullopt, "Export STL\u2026"},
    {K::ExportFlatPatternDxf, "Export Flat Pattern DXF", {"export", "flat", "pattern", "sheet", "metal", "dxf"}, "File", std::nullopt, std::nullopt, "Export Flat Pattern DXF\u2026"},
    {K::ExportFlatPatternSheet, "Export Flat Pattern Sheet", {"export", "flat", "pattern", "sheet", "metal", "dxf", "pdf"}, "File", std::nullopt, std::nullopt, "Export Flat Pattern Sheet\u2026"},
    {K::Undo, "Undo", {"edit", "undo", "ctrl+z"}, "Edit", std::nullopt, std::nullopt},
    {K::Redo, "Redo", {"edit", "redo", "ctrl+y"}, "Edit", std::nullopt, std::nullopt},
    {K::Delete, "Delete", {"edit", "delete", "remove", "erase"}, "Edit", std::nullopt, std::nullopt},
    {K::Customize, "Customize", {"tools", "customize", "shortcut", "bar", "s menu", "s key"}, "Tools", std::nullopt, std::nullopt, "Customize\u2026"},
    {K::ZoomToFit, "Zoom to Fit", {"view", "zoom", "fit", "camera"}, "View", std::nullopt, std::nullopt},
    {K::ToggleSectionView, "Section View", {"view", "section", "clip", "cut", "plane", "drawing"}, "Section View", std::nullopt, CommandTab::Evaluate},
    {K::ExportGlb, "Export GLB", {"export", "glb", "gltf", "mesh"}, "File", std::nullopt, std::nullopt, "Export GLB\u2026"},
    {K::ExportStepAssembly, "Export STEP Assembly", {"export", "step", "assembly", "manifest", "json", "parts"}, "File", std::nullopt, std::nullopt, "Export STEP Assembly\u2026"},
    {K::ImportStepAssembly, "Import STEP Assembly", {"import", "step", "assembly", "manifest", "json", "parts"}, "File", std::nullopt, std::nullopt, "Import STEP Assembly\u2026"},
}};
// clang-format on

}  // namespace

// Each record is given by position: kind, name, icon, handler, poll, offers, on-state function and
// flags, with unused trailing fields left out. A null poll means that the record carries no
// availability rule. The handlers are lambdas without captures, so they hold no state and read
// everything from the `app` they are given. A new command needs both a record here and a row in
// kCommandsOffers, whose array size must grow with it. The view, palette and customise commands
// set leaves_sketch_pick, the three imports changes_tab.
void register_commands_wing_commands(CommandTable& table) {
    // ---- the commands that act in every mode
    table.add({K::ZoomToFit,
               "ZoomToFit",
               {command_icon::ZoomToFit},
               [](AppState& app, const AppCommand&) { zoom_to_fit(app); },
               nullptr,
               offers_of(kCommandsOffers, K::ZoomToFit),
               nullptr,
               {.leaves_sketch_pick = true}});
    // The one record here with an on-state function: section_on lets the button show as pressed
    // while the cut, or the sheet's section tool, is active.
    table.add({K::ToggleSectionView,
               "ToggleSectionView",
               {command_icon::SectionView},
               [](AppState& app, const AppCommand&) { toggle_section(app); },
               poll_from<section_unavailable>,
               offers_of(kCommandsOffers, K::ToggleSectionView),
               section_on,
               {.leaves_sketch_pick = true}});
    // Poll and handler both look at the outstanding rebuild. The poll gives the reason to show,
    // the handler simply returns.
    table.add({K::Rebuild,
               "Rebuild",
               {command_icon::Rebuild},
               [](AppState& app, const AppCommand&) { rebuild(app); },
               poll_from<rebuild_unavailable>,
               offers_of(kCommandsOffers, K::Rebuild)});

    // ---- undo and the delete confirmation
    table.add({K::Undo,
               "Undo",
               {command_icon::Undo},
               [](AppState& app, const AppCommand&) { cmd_undo(app); },
               poll_from<nothing_to_undo>,
               offers_of(kCommandsOffers, K::Undo)});
    // Polled by the redo rule, so Undo and Redo are enabled independently: after one undo of a
    // single edit, Undo is refused and Redo is offered.
    table.add({K::Redo,
               "Redo",
               {command_icon::Redo},
               [](AppState& app, const AppCommand&) { cmd_redo(app); },
               poll_from<nothing_to_redo>,
               offers_of(kCommandsOffers, K::Redo)});
    // Starts from the selection, through cmd_delete_selection; the poll asks the delete routing
    // whether there is anything to delete.
    table.add({K::Delete,
               "Delete",
               {command_icon::Delete},
               [](AppState& app, const AppCommand&) { cmd_delete_selection(app); },
               poll_from<nothing_to_delete>,
               offers_of(kCommandsOffers, K::Delete)});

    // ---- the palette and the shortcut bars
    table.add({K::OpenCommandPalette,
               "OpenCommandPalette",
               {command_icon::CommandPalette},
               [](AppState& app, const AppCommand&) { open_command_palette(app, std::nullopt); },
               nullptr,
               offers_of(kCommandsOffers, K::OpenCommandPalette),
               nullptr,
               {.leaves_sketch_pick = true}});
    table.add({K::Customize,
               "Customize",
               {command_icon::Options},
               [](AppState& app, const AppCommand&) {
                   // The bar is chosen when the command runs, not when it is registered, so the
                   // customiser opens on the bar of the mode the user is in at that moment.
                   open_customize_bar(app, shortcut_bar_for_mode(app.active_session().editor_mode));
               },
               nullptr,
               offers_of(kCommandsOffers, K::Customize),
               nullptr,
               {.leaves_sketch_pick = true}});

    // ---- the exchange formats
    table.add({K::ImportStep,
               "ImportStep",
               {command_icon::ImportStep},
               [](AppState& app, const AppCommand&) { cmd_import_step(app); },
               nullptr,
               offers_of(kCommandsOffers, K::ImportStep),
               nullptr,
               {.changes_tab = true}});
    // Has no poll, like the other imports: an import does not depend on what the active document
    // holds.
    table.add({K::ImportSolidWorks,
               "ImportSolidWorks",
               {command_icon::ImportSolidWorks},
               [](AppState& app, const AppCommand&) { cmd_import_solidworks(app); },
               nullptr,
               offers_of(kCommandsOffers, K::ImportSolidWorks),
               nullptr,
               {.changes_tab = true}});
    // Has no poll, unlike the mesh exports below, so the record itself gives no reason to refuse a
    // STEP export.
    table.add({K::ExportStep,
               "ExportStep",
               {command_icon::ExportStep},
               [](AppState& app, const AppCommand&) { cmd_export_step(app); },
               nullptr,
               offers_of(kCommandsOffers, K::ExportStep)});
    table.add({K::ExportStl,
               "ExportStl",
               {command_icon::ExportMesh},
               [](AppState& app, const AppCommand&) {
                   // Repeats the poll's test, so a call that reaches the handler without it, with
                   // no body to export, ends here and cmd_export_stl is not started.
                   if (has_exportable_bodies(app.active_session())) cmd_export_stl(app);
               },
               poll_from<no_mesh_to_export>,
               offers_of(kCommandsOffers, K::ExportStl)});
    table.add({K::ExportGlb,
               "ExportGlb",
               {command_icon::ExportMesh},
               [](AppState& app, const AppCommand&) {
                   // The same guard as for STL, since both formats need a mesh from a rebuilt
                   // body.
                   if (has_exportable_bodies(app.active_session())) cmd_export_glb(app);
               },
               poll_from<no_mesh_to_export>,
               offers_of(kCommandsOffers, K::ExportGlb)});
    // Has its own refusal rule, separate from no_mesh_to_export, because it is not tied to the
    // mesh test of the STL and GLB exports.
    table.add({K::ExportStepAssembly,
               "ExportStepAssembly",
               {command_icon::ExportStep},
               [](AppState& app, const AppCommand&) { cmd_export_step_assembly(app); },
               poll_from<step_assembly_export_refusal>,
               offers_of(kCommandsOffers, K::ExportStepAssembly)});
    table.add({K::ImportStepAssembly,
               "ImportStepAssembly",
               {command_icon::ImportStep},
               [](AppState& app, const AppCommand&) { cmd_import_step_assembly(app); },
               nullptr,
               offers_of(kCommandsOffers, K::ImportStepAssembly),
               nullptr,
               {.changes_tab = true}});
    // Shares its poll with the sheet export below, so the two flat pattern commands are enabled
    // and refused together and with the same reason.
    table.add({K::ExportFlatPatternDxf,
               "ExportFlatPatternDxf",
               {command_icon::FlatPattern},
               [](AppState& app, const AppCommand&) { cmd_export_flat_pattern_dxf(app); },
               poll_from<flat_pattern_unavailable>,
               offers_of(kCommandsOffers, K::ExportFlatPatternDxf)});
    table.add({K::ExportFlatPatternSheet,
               "ExportFlatPatternSheet",
               {command_icon::FlatPattern},
               [](AppState& app, const AppCommand&) { cmd_export_flat_pattern_sheet(app); },
               poll_from<flat_pattern_unavailable>,
               offers_of(kCommandsOffers, K::ExportFlatPatternSheet)});
}

}  // namespace cad::ui
